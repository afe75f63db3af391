/*
 * Holds the gamepad layout as JSON text compiled into the program, so building a PlayerControlls
 * with its default argument reads no file. The text describes one map, "Gameplay", with a list of
 * actions and a separate list of bindings that connect gamepad controls to them. The
 * PlayerControlls constructor parses it and then looks up the map and the actions by name. Those
 * names are therefore a contract with the code: one renamed here but not in kActionNames is logged
 * as missing, its slot stays null and complete() returns false.
 */
#include "controls/PlayerControlls.h"

namespace tv {

// The gamepad action asset as the game ships it; assets/input/GamePadControll.json holds the
// same text for the scene's per-player input component, and a test keeps the two equal.
std::string_view PlayerControlls::AssetJson() {
    // A binding finds its action through the "action" text, not through its position: Camera is
    // fourth among the actions but sixth among the bindings. To move a function to another
    // control, change the "path" of its binding; to rename an action, change both its "name" and
    // the "action" of its binding. The triggers drive Acceleration and Brake, the left stick Steer
    // and the right stick Camera, with buttons for the rest. Everything up to the closing
    // delimiter is data, so quotes need no escaping, and a C++ comment placed inside would become
    // part of the text and break the JSON.
    static constexpr std::string_view kText = R"json(
{
    "name": "GamePadControll",
    "maps": [
        {
            "name": "Gameplay",
            "id": "f3723a18-de52-4618-8105-97894b8224b5",
            "actions": [
                {
                    "name": "Acceleration",
                    "type": "Value",
                    "id": "7fe391cf-4d17-404d-8aa3-46e644319ab3",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Brake",
                    "type": "Value",
                    "id": "53408bfa-e5d5-4de4-a571-341c6bc1e4c6",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Steer",
                    "type": "Value",
                    "id": "a97a71ee-def5-4b6e-a5e7-a69bc9024968",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Camera",
                    "type": "Value",
                    "id": "ef40a8e0-5c75-4c3a-8da1-e1242c756fac",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Nitro",
                    "type": "Value",
                    "id": "222a35d4-e901-4721-9330-4ff2780193db",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "Ebrake",
                    "type": "Value",
                    "id": "816c6703-07a6-487c-b26c-8577bb230a25",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "BackCamera",
                    "type": "Value",
                    "id": "d713d28d-c92b-411a-95b0-48d03bfa979d",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "CarRestart",
                    "type": "Value",
                    "id": "c21c334e-e012-4260-8df0-4c6e9918d522",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                },
                {
                    "name": "GamePause",
                    "type": "Value",
                    "id": "b3eeeffb-549c-4fc5-97d2-e53d86f20384",
                    "expectedControlType": "",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "0d22cd20-93e0-4647-817f-3ba303b30d6c",
                    "path": "<Gamepad>/rightTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Acceleration",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "81807186-0b4d-421a-a5ad-1cc9ea807a47",
                    "path": "<Gamepad>/leftTrigger",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Brake",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "1a673136-f059-45ef-85e1-a75a7b7e7182",
                    "path": "<Gamepad>/leftStick",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Steer",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3e1e8916-f4dd-405b-9a34-d2386160fe7d",
                    "path": "<Gamepad>/leftShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Nitro",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "27f10458-cfec-4e61-8da9-fcabe9d4914d",
                    "path": "<Gamepad>/rightShoulder",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Ebrake",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "488cd371-9dcd-4c79-8e65-688ba820c93e",
                    "path": "<Gamepad>/rightStick",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Camera",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "2a890c14-4e91-4130-abe1-f128418a5ddd",
                    "path": "<Gamepad>/buttonNorth",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "BackCamera",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "00542bb3-2403-4787-ba8f-99c8e90f2de4",
                    "path": "<Gamepad>/start",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "CarRestart",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "3598cac8-4068-4f9e-881f-b4dfa089d72c",
                    "path": "<Gamepad>/select",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "GamePause",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
}
)json";
    // Dropping one character makes the view begin at the opening brace; the line break after the
    // final brace stays. JSON allows whitespace around the top-level value, so neither end affects
    // parsing. The cut relies on the text starting on the line below the opening delimiter: if the
    // brace were moved up onto that line, this would remove the brace itself. The returned view
    // copies nothing and stays valid after the call, because it points into a string literal,
    // which lives as long as the program.
    return kText.substr(1);  // the raw string starts with the line break after its opening
}

} // namespace tv
