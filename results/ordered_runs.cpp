#include "results/ordered_runs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kelvane {

namespace {

using namespace std::chrono_literals;

// Finished records wait here until all earlier runs are handed over. A worker
// starts run k only while k lies within `capacity` of the next run due, so
// memory stays bounded however long the batch and however slow the sink.
class ReorderWindow {
public:
    explicit ReorderWindow(std::size_t capacity) : slots_(capacity) {}

    // Blocks until run index k may start; false when the batch is stopping.
    bool waitForRoom(std::uint64_t k) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopping_ || k < delivered_ + slots_.size(); });
        return !stopping_;
    }

    void put(std::uint64_t k, const RunRecord& record) {
        {
            std::lock_guard lock(mutex_);
            slots_[k % slots_.size()] = record;
        }
        ready_.notify_one();
    }

    // The record of run index `delivered_` once it is there, or nothing after
    // `patience` has passed without it (or when the batch is stopping).
    std::optional<RunRecord> takeNext(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        auto& slot = slots_[delivered_ % slots_.size()];
        if (!ready_.wait_for(lock, patience, [&] { return stopping_ || slot.has_value(); }) ||
            stopping_)
            return std::nullopt;
        std::optional<RunRecord> record = slot;
        slot.reset();
        ++delivered_;
        lock.unlock();
        room_.notify_all();
        return record;
    }

    void stop(const std::exception_ptr& error = nullptr) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (error && !error_)
                error_ = error;
        }
        room_.notify_all();
        ready_.notify_all();
    }

    std::exception_ptr error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable ready_;
    std::vector<std::optional<RunRecord>> slots_;
    std::uint64_t delivered_ = 0;
    bool stopping_ = false;
    std::exception_ptr error_;
};

}  // namespace

bool RunInOrder(const BatchPlan& plan, const RecordSink& sink, const KeepGoing& keepGoing) {
    // One queue of jobs over every condition and run, so that all the cores
    // are busy whether a sweep has many conditions of few runs or the reverse.
    const std::uint64_t jobs = plan.runs * plan.conditionCount();
    const auto workers =
        static_cast<unsigned>(std::clamp<std::uint64_t>(jobs, 1, std::max(plan.threads, 1u)));
    ReorderWindow window(64 * static_cast<std::size_t>(workers));
    std::atomic<std::uint64_t> nextRun{0};

    auto work = [&] {
        for (;;) {
            const std::uint64_t k = nextRun.fetch_add(1, std::memory_order_relaxed);
            if (k >= jobs || !window.waitForRoom(k))
                return;
            try {
                const std::size_t condition = k / plan.runs;
                const std::uint64_t run = plan.firstRun + k % plan.runs;
                const std::uint32_t seed = RunSeed(plan.firstSeed, run);
                const RunParameters& params = plan.conditionParameters(condition);
                RunRecord record = plan.performRun ? plan.performRun(run, seed, params)
                                                   : RecordRun(run, seed, params);
                record.condition = condition;
                window.put(k, record);
            } catch (...) {
                window.stop(std::current_exception());
                return;
            }
        }
    };

    bool completed = true;
    {
        std::vector<std::jthread> threads;
        // Declared after the threads, so it runs before they are joined, even
        // when the sink or the start of a thread throws: a worker waiting for
        // room must be released.
        struct StopOnExit {
            ReorderWindow& window;
            ~StopOnExit() { window.stop(); }
        } stopOnExit{window};
        threads.reserve(workers);
        for (unsigned i = 0; i < workers; ++i)
            threads.emplace_back(work);

        for (std::uint64_t delivered = 0; delivered < jobs && completed;) {
            if (std::optional<RunRecord> record = window.takeNext(200ms)) {
                sink(*record);
                ++delivered;
            } else if (window.error()) {
                break;
            }
            completed = keepGoing();
        }
    }  // the workers finish their current run and are joined here

    if (std::exception_ptr error = window.error())
        std::rethrow_exception(error);
    return completed;
}

}  // namespace kelvane
