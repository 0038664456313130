// A seeded run must give the scores of a plain reference run written from the model's
// definition alone, whose one transcendental function is MPFR's correctly rounded
// logarithm and whose random stream is the standard library's Mersenne Twister. This is
// where the golden values of seed 1 (golden_run_test.cpp and the other tests that quote
// them) come from.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "run/run_schedule.h"
#include "tests/support/mpfr_log.h"
#include "tests/support/default_parameters.h"
#include "tests/support/same_bits.h"
#include "tests/support/score_log.h"

namespace kelvane {
namespace {

constexpr int kN = 40;

// One object makes one run: the constructor seeds the engine and scores() uses up its stream, so
// an added, dropped or moved draw shifts the stream for all that follows.
class PlainReferenceRun {
public:
    explicit PlainReferenceRun(std::uint32_t seed) : engine_(seed) {}

    // The preparation's score followed by the 57 block scores; empty when some value
    // stopped being finite (the model raises a fault there).
    std::vector<double> scores() {
        std::vector<double> scores;
        // Networks are redrawn from the same continuing stream until one scores below 0.05.
        // Negative scores pass, and the negated comparison also sends a NaN round again.
        do
            Initialise();
        while (!(Score() < 0.05));
        scores.push_back(Score());
        for (int block = 1; block <= 57; ++block) {
            std::array<bool, 20> target{};
            if ((block >= 26 && block <= 30) || block >= 56)
                for (int count = 0; count < 10;) {
                    // A repeated slot is drawn again without being counted, so exactly ten
                    // distinct presentations show the pattern.
                    const auto p = Below20();
                    if (!target[p]) {
                        target[p] = true;
                        ++count;
                    }
                }
            for (int p = 0; p < 20; ++p) {
                std::array<double, kN> input;
                // Showing the pattern takes no deviates, so the number of targets also decides
                // where the stream stands afterwards.
                for (int i = 0; i < kN; ++i)
                    input[i] = target[p] ? pattern_[i] : Deviate();
                Settle(input);
                Learn();
            }
            const double score = Score();
            if (!std::isfinite(score))
                return {};
            scores.push_back(score);
        }
        return scores;
    }

private:
    double Real() {
        // Separate statements fix which output supplies the high bits. The top 27 bits of a and 26
        // of b form a 53-bit integer, scaled by 2^53 into [0, 1).
        const std::uint32_t a = engine_();
        const std::uint32_t b = engine_();
        return ((a >> 5) * 67108864.0 + (b >> 6)) / 9007199254740992.0;
    }

    // Lemire's multiply-shift, rejecting the 16 low products (2^32 mod 20) that would
    // favour some results.
    int Below20() {
        // The high word is the result, 0 to 19. For example, 214748365 * 20 = 2^32 + 4 has low
        // word 4 and is redrawn, while 214748366 leaves 24 and returns 1.
        std::uint64_t m = static_cast<std::uint64_t>(engine_()) * 20u;
        while ((m & 0xffffffffu) < 16u)
            m = static_cast<std::uint64_t>(engine_()) * 20u;
        return static_cast<int>(m >> 32);
    }

    double Deviate() {
        for (;;) {
            const double v1 = 2.0 * Real() - 1.0;
            const double v2 = 2.0 * Real() - 1.0;
            const double s = v1 * v1 + v2 * v2;
            // s = 0 would divide by zero. No second deviate is made from v2, so each attempt costs
            // four engine outputs. Adding 0.0 turns a negative zero positive.
            if (s <= 1.0 && s != 0.0)
                return v1 * std::sqrt((-2.0 * testing::MpfrLog(s)) / s) * 0.5 + 0.0;
        }
    }

    static double Clamp(double x) { return x >= 1.0 ? 1.0 : (x <= -1.0 ? -1.0 : x); }

    void Initialise() {
        for (int i = 0; i < kN; ++i) {
            activation_[i] = 0.0;
            pattern_[i] = Clamp(Deviate());
            // The diagonal's deviate is drawn and discarded: the weight is zero, but the stream
            // still advances.
            for (int j = 0; j < kN; ++j)
                weights_[i][j] = i == j ? (Deviate(), 0.0) : Clamp(Deviate());
        }
    }

    void Settle(const std::array<double, kN>& input) {
        for (int cycle = 0; cycle < 50; ++cycle) {
            // Every unit updates from the previous cycle's activations, so new values wait in
            // next. Nothing is reset here: a presentation starts where the last one settled.
            std::array<double, kN> next = activation_;
            for (int i = 0; i < kN; ++i) {
                double sum = 0.0;
                for (int j = 0; j < kN; ++j)
                    sum = sum + activation_[j] * weights_[i][j];
                const double net = sum + input[i];
                const double a = activation_[i];
                // Positive net input pulls towards 1, other input towards -1, and decay towards 0:
                // a = 0.5 becomes 0.5 at net 1 and -0.1 at net -1.
                next[i] = a + (0.3 * net * (net > 0.0 ? 1.0 - a : a + 1.0) - 0.3 * a);
            }
            activation_ = next;
        }
    }

    void Learn() {
        std::array<std::array<double, kN>, kN> change{};
        for (int i = 0; i < kN; ++i) {
            double h = 0.0;
            for (int j = 0; j < kN; ++j)
                h = h + activation_[j] * weights_[i][j];
            // The error is what the other units fail to predict: activation 0.5 against h = 0.3,
            // with a sender at 0.5, changes that weight by 0.045 * 0.2 * 0.5 = 0.0045.
            const double e = activation_[i] - h;
            for (int k = 0; k < kN; ++k)
                change[i][k] = k == i ? 0.0 : 0.045 * e * activation_[k];
        }
        for (int i = 0; i < kN; ++i)
            for (int k = 0; k < kN; ++k)
                weights_[i][k] = weights_[i][k] + change[i][k];
    }

    double Score() const {
        double x[5], y[5];
        for (int i = 0; i < 5; ++i) {
            double sum = 0.0;
            // The first five inputs are blanked, so those units are rebuilt from the other 35 in
            // one pass, leaving the activations untouched.
            for (int n = 0; n < kN; ++n)
                sum = sum + (n < 5 ? 0.0 : pattern_[n]) * weights_[i][n];
            y[i] = sum;
            x[i] = pattern_[i];
        }
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int k = 0; k < 5; ++k) {
            sx = sx + x[k];
            sy = sy + y[k];
            sxx = sxx + x[k] * x[k];
            syy = syy + y[k] * y[k];
            sxy = sxy + x[k] * y[k];
        }
        const double mx = sx / 5.0, my = sy / 5.0;
        sxx = sxx - 5.0 * mx * mx;
        syy = syy - 5.0 * my * my;
        sxy = sxy - 5.0 * mx * my;
        // Without variance in x or y the correlation counts as 0 and so does the score; r = 0.5
        // scores ln(3) / 2, about 0.549.
        const double r = sxx != 0.0 && syy != 0.0 ? sxy / (std::sqrt(sxx) * std::sqrt(syy)) : 0.0;
        return testing::MpfrLog((1.0 + r) / (1.0 - r)) / 2.0;
    }

    std::mt19937 engine_;
    std::array<double, kN> pattern_{};
    std::array<double, kN> activation_{};
    std::array<std::array<double, kN>, kN> weights_{};
};

TEST(MpfrReferenceRun, EverySeededRunGivesTheReferenceScores) {
    int compared = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const std::vector<double> reference = PlainReferenceRun(seed).scores();
        if (reference.empty())
            continue;  // a run that overflows: the fault tests cover those
        RunState state;
        RandomSource random;
        testing::ScoreLog run;
        PerformRun(state, kDefaultRun, random, seed, run);
        ASSERT_EQ(run.scores.size(), reference.size()) << "seed " << seed;
        for (std::size_t i = 0; i < reference.size(); ++i)
            ASSERT_TRUE(testing::SameBits(run.scores[i], reference[i]))
                << "seed " << seed << ", score " << i << ": " << run.scores[i] << " vs "
                << reference[i];
        ++compared;
    }
    // Skipped seeds compare nothing, so this fails the test when more than two of the twelve drop
    // out.
    EXPECT_GE(compared, 10);
}

}  // namespace
}  // namespace kelvane
