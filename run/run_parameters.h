#pragma once
// Everything that decides what a run computes: the model and the schedule.

#include "model/model_parameters.h"
#include "run/schedule_parameters.h"

namespace kelvane {

struct RunParameters {
    ModelParameters model;
    ScheduleParameters schedule;

    friend bool operator==(const RunParameters&, const RunParameters&) = default;
};

}  // namespace kelvane
