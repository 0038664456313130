#pragma once
// The words of kelvane-batch's help around its list of options: above it what
// the tool does, below it its commands, what each file holds, every key of an
// experiment and the tables of an experiment file.
// Both speak of the schedule of the experiment in force, so that
// `kelvane-batch --experiment FILE --help` gives that experiment's blocks
// rather than the default's.

#include <string>

#include "experiment/experiment.h"

namespace kelvane {

struct BatchHelpText {
    std::string description;
    std::string footer;
};

// `experimentGiven`: whether `experiment` came from --experiment or --set;
// without them the help speaks of the default experiment and of experiment
// files in general.
BatchHelpText BatchHelpFor(const Experiment& experiment, bool experimentGiven);

}  // namespace kelvane
