#pragma once

namespace tv {

class Engine;

/// Hears a car's start countdown reach "GO", the moment the race clock starts. The car
/// asks its engine for a module with this interface, so whoever assembles the game connects
/// the clock without the vehicle knowing the shell.
class CountdownListener {
public:
    virtual ~CountdownListener() = default;
    virtual void OnCountdownGo(Engine& engine) = 0;
};

} // namespace tv
