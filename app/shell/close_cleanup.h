#pragma once

#include <functional>
#include <vector>

// What runs when the main window closes or the user leaves by a double back request, in its
// order. The start sequence lists the steps and serves the one cleanup of the run.
class CloseCleanup
{
public:
    using Step = std::function<void()>;
    explicit CloseCleanup(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    // Runs the steps the first time; a second close finds them done.
    void run();

private:
    std::vector<Step> m_steps;
    bool m_ran = false;
};

// Runs the served cleanup; without one there is nothing to clear.
void runCloseCleanup();
