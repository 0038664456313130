/*
 * Fills a RunCourse from the calls a run makes on its view. PreparationAccepted and DrawProcess
 * append a score, TestPatternFrame and BlockEnded a network. The block numbers passed in are
 * ignored, so an entry's index matches its block only when the calls come once each and in run
 * order.
 */
#include "run/run_course.h"

namespace kelvane {

namespace {

NetworkSnapshot Snapshot(const NetworkState& net, bool withWeights) {
    NetworkSnapshot snapshot{net.Activation, UnitMatrix(0)};
    if (withWeights)
        snapshot.weights = net.Weights;
    return snapshot;
}

}  // namespace

RunCourseRecorder::RunCourseRecorder(RunCourse& course, const RunParameters& parameters,
                                     std::uint32_t seed)
    : course_(course) {
    course_ = RunCourse{};
    course_.parameters = parameters;
    course_.seed = seed;
    // The limit is inclusive: with 200 units the weights are kept, with 201 only the activations.
    course_.weightsKept = parameters.model.units <= kMaxUnitsWithWeights;
    const auto blocks = static_cast<std::size_t>(parameters.schedule.blocks) + 1;
    course_.scores.reserve(blocks);
    course_.networks.reserve(blocks);
}

void RunCourseRecorder::PreparationAccepted(std::uint32_t /*seed*/, int attempts, double score) {
    course_.attempts = attempts;
    course_.scores.push_back(score);
}

void RunCourseRecorder::TestPatternFrame(const NetworkState& net) {
    course_.target = net.TargetPattern;
    course_.networks.push_back(Snapshot(net, course_.weightsKept));
}

void RunCourseRecorder::DrawProcess(int /*trial*/, const ChartHistory& chart) {
    course_.scores.push_back(chart.CurrentScore);
}

void RunCourseRecorder::BlockEnded(int /*trial*/, const NetworkState& net) {
    course_.networks.push_back(Snapshot(net, course_.weightsKept));
}

void RunCourseRecorder::ReportEndOfJob() { course_.completed = true; }

}  // namespace kelvane
