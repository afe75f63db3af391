# The shipped ui-scripts walk the front door headless; a step that cannot act ends the run
# with exit code 3, naming the step.
add_test(NAME cli_ui_script_splash_menu_garage_race
         COMMAND sh -c "rm -rf ${CMAKE_CURRENT_BINARY_DIR}/ui-data && $<TARGET_FILE:torvane> --headless --quiet --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/race-teshka.json --flow-log ${CMAKE_CURRENT_BINARY_DIR}/ui-flow.jsonl && grep scene ${CMAKE_CURRENT_BINARY_DIR}/ui-flow.jsonl | grep -o 'name...[A-Za-z_]*' | tr '\\n' ' ' && tail -1 ${CMAKE_CURRENT_BINARY_DIR}/ui-flow.jsonl")
set_tests_properties(cli_ui_script_splash_menu_garage_race PROPERTIES
  PASS_REGULAR_EXPRESSION "Startup name...Menu name...loading_screen_canvas name...GAME .*\"event\":\"end\".*\"PlayerCar\":1.*\"colorTeshka\":\"1 2\".*\"scene\":{\"index\":4")
add_test(NAME cli_ui_script_free_ride_by_keys
         COMMAND sh -c "rm -rf ${CMAKE_CURRENT_BINARY_DIR}/ui-data-ride && $<TARGET_FILE:torvane> --headless --quiet --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-ride --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/free-ride.json")
add_test(NAME cli_ui_script_disabled_button_exits_3
         COMMAND sh -c "$<TARGET_FILE:torvane> --headless --quiet --scene 1 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-off --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/covered-button.json; test $? -eq 3")
add_test(NAME cli_ui_script_unfinished_at_seconds_exits_3
         COMMAND sh -c "$<TARGET_FILE:torvane> --headless --quiet --seconds 2 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-short --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/race-teshka.json 2>&1; test $? -eq 3")
set_tests_properties(cli_ui_script_unfinished_at_seconds_exits_3 PROPERTIES PASS_REGULAR_EXPRESSION "step 2 .*still pending")
# A second run on the same data folder opens the garage on the first run's choices.
add_test(NAME cli_ui_script_choices_are_there_at_the_next_start
         COMMAND sh -c "rm -rf ${CMAKE_CURRENT_BINARY_DIR}/ui-data-kept && $<TARGET_FILE:torvane> --headless --quiet --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-kept --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/race-teshka.json && $<TARGET_FILE:torvane> --headless --quiet --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-kept --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/garage-kept.json")
# The settings page's rows store their values and the scene applies them at the next frame;
# a second start keeps them.
add_test(NAME cli_ui_script_settings_rows_store_apply_and_persist
         COMMAND sh -c "rm -rf ${CMAKE_CURRENT_BINARY_DIR}/ui-data-settings && $<TARGET_FILE:torvane> --headless --quiet --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-settings --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/settings-rows.json --flow-log ${CMAKE_CURRENT_BINARY_DIR}/ui-settings-1.jsonl && tail -1 ${CMAKE_CURRENT_BINARY_DIR}/ui-settings-1.jsonl && $<TARGET_FILE:torvane> --headless --quiet --scene 4 --seconds 0.5 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-settings --flow-log ${CMAKE_CURRENT_BINARY_DIR}/ui-settings-2.jsonl && tail -1 ${CMAKE_CURRENT_BINARY_DIR}/ui-settings-2.jsonl")
set_tests_properties(cli_ui_script_settings_rows_store_apply_and_persist PROPERTIES
  PASS_REGULAR_EXPRESSION "\"aa\":\"fxaa low\",\"bloom\":false,\"blur\":true,\"flare\":true,\"frames_in_flight\":2,\"light_shadows\":\"soft\",\"physics_step\":0.02[0-9]*,\"quality_level\":1,\"render_scale\":0.3[0-9]*,\"shadow_casting\":true,\"shadow_map\":1024,\"target_fps\":60.*\"aa\":\"fxaa low\",\"bloom\":false,\"blur\":true,\"flare\":true,\"frames_in_flight\":2,\"light_shadows\":\"soft\",\"physics_step\":0.0[12][0-9]*,\"quality_level\":1,\"render_scale\":0.3[0-9]*,\"shadow_casting\":true,\"shadow_map\":1024,\"target_fps\":61")
add_test(NAME cli_pref_unknown_key_or_bad_value_exits_2
         COMMAND sh -c "for p in Bogus=1 Shadows=high Antialising=nan Shadows; do $<TARGET_FILE:torvane> --headless --quiet --scene 4 --seconds 0.1 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-pref --pref $p; test $? -eq 2 || exit 1; done")
# Sign-in and achievements across processes: the first run signs in and opening the settings
# unlocks the third achievement; the next run keeps the profile and the unlock; a failed
# sign-in on a fresh folder stores no player.
add_test(NAME cli_sign_in_and_achievements_persist_and_a_failed_sign_in_stores_nothing
         COMMAND sh -c "rm -rf ${CMAKE_CURRENT_BINARY_DIR}/ui-data-ach ${CMAKE_CURRENT_BINARY_DIR}/ui-data-nosign && $<TARGET_FILE:torvane> --headless --quiet --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-ach --player-name '  Bob  ' --ui-script ${CMAKE_CURRENT_SOURCE_DIR}/data/ui/settings-rows.json && $<TARGET_FILE:torvane> --headless --quiet --scene 1 --seconds 0.2 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-ach --flow-log ${CMAKE_CURRENT_BINARY_DIR}/ui-ach.jsonl && tail -1 ${CMAKE_CURRENT_BINARY_DIR}/ui-ach.jsonl && $<TARGET_FILE:torvane> --headless --quiet --scene 1 --seconds 0.2 --sign-in fail --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-nosign --flow-log ${CMAKE_CURRENT_BINARY_DIR}/ui-nosign.jsonl && tail -1 ${CMAKE_CURRENT_BINARY_DIR}/ui-nosign.jsonl")
set_tests_properties(cli_sign_in_and_achievements_persist_and_a_failed_sign_in_stores_nothing PROPERTIES
  PASS_REGULAR_EXPRESSION "\"first_unlock\":0,\"id\":\"[^\"]+ach01\",\"progress\":0.0},{\"first_unlock\":[1-9][0-9]*,\"id\":\"[^\"]+ach02\",\"progress\":100.0}.*\"UserName\":\"Bob\".*\"profile\":{\"id\":\"[^\"]+\",\"name\":\"Bob\",\"signed_in\":true}.*\"prefs\":{\"PlayerCar\":0,\"skinDeffault\":0}.*\"signed_in\":false")
# The graphics flags hold over the stored settings for the run, and store nothing.
add_test(NAME cli_graphics_flags_hold_over_the_stored_settings
         COMMAND sh -c "rm -rf ${CMAKE_CURRENT_BINARY_DIR}/ui-data-pin && $<TARGET_FILE:torvane> --headless --quiet --scene 4 --seconds 0.3 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/ui-data-pin --pref Resolution=0 --pref Shadows=1 --render-scale 0.8 --shadow-map 2048 --target-fps 45 --flow-log ${CMAKE_CURRENT_BINARY_DIR}/ui-pin.jsonl && tail -1 ${CMAKE_CURRENT_BINARY_DIR}/ui-pin.jsonl")
set_tests_properties(cli_graphics_flags_hold_over_the_stored_settings PROPERTIES
  PASS_REGULAR_EXPRESSION "\"Resolution\":0,\"Shadows\":1.*\"render_scale\":0.8[0-9]*,\"shadow_casting\":true,\"shadow_map\":2048,\"target_fps\":45")
