#pragma once
// A run the window made, kept after it ended: the experiment it ran and its
// course. What the menu saves and the inspector shows.

#include "experiment/experiment.h"
#include "run/run_course.h"

namespace kelvane {

struct WindowRun {
    Experiment experiment;
    RunCourse course;
};

}  // namespace kelvane
