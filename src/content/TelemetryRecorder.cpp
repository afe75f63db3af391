/*
 * Samples the cars of a scene into a CSV file, one batch of rows per physics step. Start opens the
 * file and launches the Record sequence, which retries Bind until a tagged player car exists; Bind
 * then fixes the list of cars, caches the parts their columns read and writes the header. From
 * then on WriteRow formats each car into the shared row_ buffer and Record flushes once per step.
 * The header in Bind and the Append calls in WriteRow agree by position alone, so the two must
 * change together.
 */
#include "content/TelemetryRecorder.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/physics/Rigidbody.h"
#include "race/DestructObject.h"
#include "vehicle/DriveForce.h"
#include "vehicle/FlipControl.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/LightController.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/TireScreech.h"
#include "vehicle/Suspension.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleAssist.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(TelemetryRecorder)

void TelemetryRecorder::Start() {
    std::string error;
    if (!out_.Open(file, error)) {
        Log::error("telemetry: " + error);
        engine().RequestQuit(1);
        return;
    }
    StartSequence(Record(), "Record");
}

// Takes the result of the header write and of each step's flush. On failure it logs the file's own
// error and stops Record, so the message does not come again at every later step.
void TelemetryRecorder::Check(bool written) {
    if (written) return;
    Log::error("telemetry: " + out_.error() + "; the run ends here");
    StopSequence("Record");
    engine().RequestQuit(1);
}

void TelemetryRecorder::OnDestroy() {
    // Sampled before Close, because closing can bring an error of its own. An error present by now
    // counts as reported, so only a failure that arises in closing is logged here.
    const bool reported = !out_.error().empty();
    if (out_.isOpen() && !out_.Close() && !reported) {
        Log::error("telemetry: " + out_.error());
        engine().RequestQuit(1);
    }
}

// Returns false before touching cars_, so Record can call it again on the next step without
// collecting a car twice. A tagged player without a VehicleParent counts as not ready.
bool TelemetryRecorder::Bind() {
    GameObject* player = engine().FindWithTag(tags::kPlayer);
    if (!player || !player->GetComponent<VehicleParent>()) return false;
    // The player goes in first and the loop below skips it by pointer, so it is listed once
    // although the search can find it too.
    std::vector<Ref<VehicleParent>> found{player->GetComponent<VehicleParent>()};
    for (const Ref<VehicleParent>& vp : engine().FindObjectsOfType<VehicleParent>())
        if (vp.get() != found.front().get()) found.push_back(vp);
    std::size_t mostWheels = 0;
    for (const Ref<VehicleParent>& vp : found) {
        Car c;
        c.vp = vp;
        c.motor = vp->engine;
        c.gas = RefCast<GasMotor>(c.motor);
        if (c.gas) c.gearbox = c.gas->transmission;
        c.transmission = vp->GetComponentInChildren<Transmission>();
        c.assist = vp->GetComponent<VehicleAssist>();
        c.flip = vp->GetComponent<FlipControl>();
        c.damage = vp->GetComponent<VehicleDamage>();
        c.lights = vp->GetComponent<LightController>();
        c.screech = vp->GetComponentInChildren<TireScreech>();
        for (const Ref<Wheel>& w : vp->wheels)
            if (w)
                if (auto t = w->GetComponent<TireMarkCreate>()) c.strips.push_back(t);
        c.wheels = vp->wheels;
        // The steering column reads the Suspension on the parent of wheel 0, so the order of
        // vp->wheels decides which one it shows.
        if (!c.wheels.empty() && c.wheels[0])
            if (Transform* p = c.wheels[0]->transform().parent()) c.front = p->gameObject().GetComponent<Suspension>();
        mostWheels = std::max(mostWheels, c.wheels.size());
        cars_.push_back(std::move(c));
    }
    std::string header = "car,t,x,y,z,vx,vy,vz,speed_kmh,gear,engine_rpm,grounded_wheels,boost_gauge,can_use_boost,"
                         "destructed,steer_angle,lav_x,lav_y,lav_z,up_dot,drift_angle,angular_drag,rolled_over,"
                         "ground_dist,hover_height,engine_health,gearbox_health,hits,dent_max,parts_off,mass,"
                         "brake_lit,reverse_lit,blink_on,skid_sections,screech,tire_clip,mud_lens,"
                         "strips_open,strips_live,debris_rate,sparks_rate,props_broken";
    if (GameObject* skid = engine().Find("Skid")) marks_ = skid->GetComponent<Skidmarks>();
    props_ = engine().FindObjectsOfType<DestructObject>();
    // Two columns per wheel, as many as the car with the most wheels needs: with cars of 4 and 6
    // wheels the header runs from w0 to w5, 12 slip columns.
    for (std::size_t i = 0; i < mostWheels; ++i) {
        header += ",w" + std::to_string(i) + "_forward_slip";
        header += ",w" + std::to_string(i) + "_sideways_slip";
    }
    header += "\n";
    Check(out_.Write(header));
    return true;
}

Sequence TelemetryRecorder::Record() {
    while (!Bind()) co_await NextPhysicsStep{};
    for (;;) {
        co_await NextPhysicsStep{};
        for (const Car& car : cars_) WriteRow(car);
        // Each step's rows reach the file before the next step, so a full disk ends the run
        // at once with its reason instead of a file cut short without a word.
        Check(out_.Flush());
    }
}

namespace {
void Append(std::string& row, double v, int decimals) {
    char buf[48];
    if (v == 0.0) v = 0.0;  // no "-0.000"
    std::snprintf(buf, sizeof buf, ",%.*f", decimals, v);
    row += buf;
}
/// Mean contact distance of the grounded hover wheels, metres; -1 when none is down.
double HoverHeight(const VehicleParent& v) {
    double sum = 0.0;
    int n = 0;
    for (const Ref<HoverWheel>& w : v.hoverWheels)
        if (w && w->grounded) {
            sum += w->contactPoint.distance;
            ++n;
        }
    // Distances 0.4 and 0.6 with a third wheel off the ground give 0.5. The test on n also keeps
    // the division from running with a zero count.
    return n ? sum / n : -1.0;
}

/// Degrees between the car's forward and its horizontal velocity, 0..180; 0 below 2 m/s.
double DriftAngle(const Vector3& forward, const Vector3& velocity) {
    const Vector3 flat(velocity.x, 0.f, velocity.z);
    // Height is dropped, so a fall or a climb adds no drift. Forward (0,0,1) with velocity (3,0,3)
    // has a flat speed of about 4.24 and gives 45 degrees; velocity (1,9,1) has a flat speed of
    // about 1.41 and gives 0.
    if (math::Magnitude(flat) < 2.f) return 0.0;
    const Vector3 f(forward.x, 0.f, forward.z);
    // A car pointing straight up or down has no flat heading to compare, so a fixed 90 stands for
    // it.
    if (math::SqrMagnitude(f) <= 1e-10f) return 90.0;
    return math::Angle(f, flat);
}
} // namespace

void TelemetryRecorder::WriteRow(const Car& car) {
    if (!car.vp || !out_.isOpen()) return;
    VehicleParent& v = *car.vp;
    const Vector3 p = v.transform().position();
    const Vector3 vel = v.rb ? v.rb->velocity() : Vector3(0.f);
    row_.clear();
    row_ += v.gameObject().name;
    char t[32];
    // The stamp is the current time plus one delta: at time 1.00 with a step of 0.02 the row reads
    // 1.02.
    std::snprintf(t, sizeof t, ",%.2f", time().time + time().deltaTime);
    row_ += t;
    Append(row_, p.x, 4);
    Append(row_, p.y, 4);
    Append(row_, p.z, 4);
    Append(row_, vel.x, 4);
    Append(row_, vel.y, 4);
    Append(row_, vel.z, 4);
    Append(row_, v.speed, 3);
    Append(row_, car.gearbox ? car.gearbox->currentGear : 0, 0);
    Append(row_, car.gas && car.gas->targetDrive ? car.gas->targetDrive->feedbackRPM : 0.0, 2);
    Append(row_, v.groundedWheels, 0);
    Append(row_, car.motor ? car.motor->_boostValue : 0.0, 3);
    Append(row_, v.canUseBoost ? 1 : 0, 0);
    Append(row_, car.motor && car.motor->destructed ? 1 : 0, 0);
    Append(row_, car.front ? car.front->steerAngle : 0.0, 4);
    Append(row_, v.localAngularVel.x, 4);
    Append(row_, v.localAngularVel.y, 4);
    Append(row_, v.localAngularVel.z, 4);
    Append(row_, v.upDot, 4);
    Append(row_, DriftAngle(v.forwardDir, vel), 2);
    Append(row_, v.rb ? v.rb->angularDrag : 0.0, 3);
    Append(row_, car.assist && car.assist->rolledOver ? 1 : 0, 0);
    Append(row_, car.flip ? car.flip->distanceToGround : -1, 0);
    Append(row_, HoverHeight(v), 4);
    // An absent motor or transmission reads as 1, not 0, so the row does not look like total
    // damage.
    Append(row_, car.motor ? car.motor->health : 1.0, 4);
    Append(row_, car.transmission ? car.transmission->health : 1.0, 4);
    Append(row_, car.damage ? car.damage->handledHits : 0, 0);
    Append(row_, car.damage ? car.damage->MaxDent() : 0.0, 4);
    Append(row_, car.damage ? car.damage->PartsOff() : 0, 0);
    Append(row_, v.rb ? v.rb->mass() : 0.0, 3);
    // The lamps decide per frame; a step row shows what the last frame decided.
    Append(row_, car.lights && car.lights->brakelightsOn ? 1 : 0, 0);
    Append(row_, car.lights && car.lights->reverseLightsOn ? 1 : 0, 0);
    Append(row_, car.lights && car.lights->blinkerIntervalOn ? 1 : 0, 0);
    // marks_ and props_ belong to the scene and not to one car, so the values taken from them
    // repeat on the rows of the other cars.
    Append(row_, marks_ ? static_cast<double>(marks_->sectionsLaid()) : 0.0, 0);
    Append(row_, car.screech ? car.screech->screech : 0.0, 3);
    Append(row_, car.screech ? car.screech->clipKind : 0, 0);
    Append(row_, marks_ && marks_->animaAlreadyPlayed ? 1 : 0, 0);
    int open = 0, live = 0;
    double debris = 0.0, sparks = 0.0;
    for (const Ref<TireMarkCreate>& builder : car.strips)
        if (builder) {
            open += builder->creatingMark ? 1 : 0;
            live += builder->liveStrips();
            debris += builder->debrisRate();
            sparks += builder->sparksRate();
        }
    Append(row_, open, 0);
    Append(row_, live, 0);
    Append(row_, debris, 2);
    Append(row_, sparks, 2);
    int broken = 0;
    for (const Ref<DestructObject>& prop : props_) broken += prop && prop->isDestroyed ? 1 : 0;
    Append(row_, broken, 0);
    for (const auto& w : car.wheels) {
        // An empty wheel slot still writes two zeros, which keeps the wheels after it under their
        // own columns.
        Append(row_, w ? w->forwardSlip : 0.0, 5);
        Append(row_, w ? w->sidewaysSlip : 0.0, 5);
    }
    row_ += "\n";
    out_.Write(row_);
}

} // namespace tv
