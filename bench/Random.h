#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace nx::bench {

// SplitMix64: the same numbers on every machine and compiler, unlike the standard
// distributions, so the generated database and diets never change between runs.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
    // lo <= result <= hi
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // 0 <= result < 1, from the top 53 bits
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

  private:
    std::uint64_t state_;
};

// Picks ranks 0..n-1 with weight 1 / (rank + 1)^s: a few foods are eaten often, most rarely.
class ZipfChooser {
  public:
    ZipfChooser(int n, double s) {
        cumulative_.reserve(n);
        double sum = 0;
        for (int k = 1; k <= n; ++k) {
            sum += 1.0 / std::pow(double(k), s);
            cumulative_.push_back(sum);
        }
    }
    int pick(Random& random) const {
        const double target = random.unit() * cumulative_.back();
        int lo = 0, hi = int(cumulative_.size()) - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (cumulative_[mid] <= target)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

  private:
    std::vector<double> cumulative_;
};

} // namespace nx::bench
