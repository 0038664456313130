#pragma once
// A run the window made, kept after it ended: the experiment it ran and its
// course. What the menu saves and the inspector shows.

#include <memory>

#include "experiment/experiment.h"
#include "model/pattern_store.h"
#include "network_file/saved_network.h"
#include "run/run_course.h"

namespace kelvane {

struct WindowRun {
    Experiment experiment;
    RunCourse course;
    // The opened network the run began from instead of a preparation; null for
    // a prepared one.
    std::shared_ptr<const SavedNetwork> startedFrom;
    // The opened network file whose run this one continued; null otherwise. Its
    // blocks before the file's have no networks here, and its seed alone does
    // not repeat it when the file's run began from another network.
    std::shared_ptr<const SavedNetwork> resumedFrom;
    // Every pattern of the run's network, for an experiment of several
    // patterns (the inspector tests each); null for one pattern, which the
    // course's target holds.
    std::shared_ptr<const PatternStore> patterns;
};

}  // namespace kelvane
