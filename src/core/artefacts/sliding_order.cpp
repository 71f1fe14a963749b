#include "core/artefacts/sliding_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <immintrin.h>
#include <limits>
#include <utility>

#include "core/base/vector_clones.h"

namespace kest {

namespace {

constexpr std::size_t kWindow11 = 11;

// A sorted copy of the values in a sliding window. The windows are short (11 or 91 values), so a
// sorted array whose step moves only the values between the one leaving and the one arriving beats
// any tree; no value is ever sorted again.
class SortedWindow {
public:
    explicit SortedWindow(std::size_t capacity) { v_.reserve(capacity); }

    void Insert(double x) { v_.insert(std::upper_bound(v_.begin(), v_.end(), x), x); }
    void Erase(double x) { v_.erase(std::lower_bound(v_.begin(), v_.end(), x)); }

    // Erase(out) then Insert(in), moving only the values ranked between them.
    void Replace(double out, double in) {
        double* b = v_.data();
        const std::size_t m = v_.size();
        std::size_t p = static_cast<std::size_t>(std::lower_bound(b, b + m, out) - b);
        if (in > out) {
            while (p + 1 < m && b[p + 1] < in) {
                b[p] = b[p + 1];
                ++p;
            }
        } else {
            while (p > 0 && b[p - 1] > in) {
                b[p] = b[p - 1];
                --p;
            }
        }
        b[p] = in;
    }

    // Linear interpolation between the order statistics around (m - 1) * q/4, q = 1 or 3; the
    // position's fraction is a multiple of 1/4, so it is exact.
    double Quartile(std::size_t q) const {
        const std::size_t scaled = (v_.size() - 1) * q;
        const std::size_t lo = scaled / 4;
        const double frac = static_cast<double>(scaled % 4) / 4.0;
        return frac == 0 ? v_[lo] : v_[lo] + frac * (v_[lo + 1] - v_[lo]);
    }

    // Middle value; the mean of the middle two for an even count (a window cut by the series' end).
    double Median() const {
        const std::size_t m = v_.size();
        return m % 2 == 1 ? v_[m / 2] : (v_[m / 2 - 1] + v_[m / 2]) / 2.0;
    }

    // Median of the window without one of its values `x` (which must be in it).
    double MedianWithout(double x) const {
        const std::size_t m = v_.size();
        if (m == 1) return std::numeric_limits<double>::quiet_NaN();
        // Of the m-1 others, the middle ranks k1 <= k2; skipping x's rank p shifts ranks >= p by 1.
        const std::size_t p =
            static_cast<std::size_t>(std::lower_bound(v_.begin(), v_.end(), x) - v_.begin());
        const std::size_t others = m - 1;
        const std::size_t k1 = (others - 1) / 2;
        const std::size_t k2 = others / 2;
        const double a = v_[k1 >= p ? k1 + 1 : k1];
        const double b = v_[k2 >= p ? k2 + 1 : k2];
        return k1 == k2 ? a : (a + b) / 2.0;
    }

private:
    std::vector<double> v_;
};

// Calls f(i, window) for i = 0..n-1 with `window` holding x[i-h .. i+h] cut to the series.
template <typename F>
void SlideCentred(std::span<const double> x, std::size_t h, F&& f) {
    const std::size_t n = x.size();
    SortedWindow w(2 * h + 1);
    for (std::size_t j = 0; j <= h && j < n; ++j) w.Insert(x[j]);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const bool in = i + h < n;
            const bool out = i > h;
            if (in && out) {
                w.Replace(x[i - h - 1], x[i + h]);
            } else if (in) {
                w.Insert(x[i + h]);
            } else if (out) {
                w.Erase(x[i - h - 1]);
            }
        }
        f(i, w);
    }
}

// The counting path takes values that are multiples of 2^-kMaxScaleBits (for RR data in ms: whole
// ms, the halves and quarters that corrections make, a device's 1/1024 s) and below
// kMaxCountedValue, keyed as value * 2^bits in at most kMaxCountedKeys keys.
constexpr int kMaxScaleBits = 12;
constexpr double kMaxCountedValue = 60000;
constexpr std::uint32_t kMaxCountedKeys = std::uint32_t{1} << 22;

// Counts per key of the values in a sliding window. Whole-ms data fill most keys near the
// quartiles, and the neighbouring key is found by looking at it; for finer resolutions (`Sparse`)
// a bitmap of the keys that hold any value finds the next one however far it is.
template <bool Sparse>
class KeyCounts {
public:
    KeyCounts(std::vector<std::uint32_t>& count, std::vector<std::uint64_t>& bits)
        : count_(count), bits_(bits) {}
    void Reset(std::uint32_t keys) {
        count_.assign(keys + 1, 0);  // Next looks one key beyond the last
        if constexpr (Sparse) bits_.assign(keys / 64 + 2, 0);
    }
    std::uint32_t Count(std::uint32_t k) const { return count_[k]; }
    // Without branches: whether a key empties or fills is a coin toss for the branch predictor.
    void Add(std::uint32_t k) {
        ++count_[k];
        if constexpr (Sparse) bits_[k / 64] |= std::uint64_t{1} << (k % 64);
    }
    void Remove(std::uint32_t k) {
        --count_[k];
        if constexpr (Sparse) {
            const std::uint64_t emptied = count_[k] == 0 ? 1 : 0;
            bits_[k / 64] &= ~(emptied << (k % 64));
        }
    }
    // The least key above k that holds a value (one must).
    std::uint32_t Next(std::uint32_t k) const {
        if (count_[k + 1] != 0) return k + 1;
        if constexpr (!Sparse) {
            ++k;
            while (count_[k] == 0) ++k;
            return k;
        } else {
            std::uint32_t w = (k + 1) / 64;
            std::uint64_t b = bits_[w] & (~std::uint64_t{0} << ((k + 1) % 64));
            while (b == 0) b = bits_[++w];
            return w * 64 + static_cast<std::uint32_t>(std::countr_zero(b));
        }
    }
    // The greatest key below k that holds a value (one must).
    std::uint32_t Previous(std::uint32_t k) const {
        if (count_[k - 1] != 0) return k - 1;
        if constexpr (!Sparse) {
            --k;
            while (count_[k] == 0) --k;
            return k;
        } else {
            std::uint32_t w = (k - 1) / 64;
            const std::uint32_t bit = (k - 1) % 64;
            std::uint64_t b = bits_[w] & (bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << bit) - 1);
            while (b == 0) b = bits_[--w];
            return w * 64 + 63 - static_cast<std::uint32_t>(std::countl_zero(b));
        }
    }

private:
    std::vector<std::uint32_t>& count_;
    std::vector<std::uint64_t>& bits_;
};

// Scale bits up to which the keys are dense enough to be walked one by one.
constexpr int kDenseScaleBits = 2;

// The order statistic of one rank in a window held as KeyCounts: the key of that rank and how
// many values lie below it. Each window step moves the rank by at most one, so the cursor moves
// by a key or two.
template <typename Counts>
struct RankCursor {
    std::uint32_t key = 0;
    std::size_t below = 0;

    void Added(std::uint32_t k) { below += k < key ? 1 : 0; }
    void Removed(std::uint32_t k) { below -= k < key ? 1 : 0; }
    void Seek(std::size_t rank, const Counts& c) {
        while (rank < below) {
            key = c.Previous(key);
            below -= c.Count(key);
        }
        while (rank >= below + c.Count(key)) {
            below += c.Count(key);
            key = c.Next(key);
        }
    }
    // Key of rank + 1, given that the cursor sits on `rank` (and rank + 1 is in the window).
    std::uint32_t NextKey(std::size_t rank, const Counts& c) const {
        return rank + 1 < below + c.Count(key) ? key : c.Next(key);
    }
};

// The quartile deviations over the centred windows by counting, for values the counting path
// takes: the same order statistics, and so the same deviations to the bit, as SortedWindow gives,
// without moving any values. False (and `qd` untouched) for other values.
template <typename Counts>
void CountQuartiles(std::span<const std::uint32_t> keys, std::size_t h, std::uint32_t maxKey,
                    double unit, std::span<double> qd, Counts& counts);

// The quartile deviations from the window's values in order, its quartiles read at their ranks:
// (Q3 - Q1) / 2 with Q = lo + rest/4 (hi - lo) in units of the keys is
// (4 lo3 + rest3 (hi3 - lo3) - 4 lo1 - rest1 (hi1 - lo1)) / 8 keys, a whole number of eighths of a
// key; every step of the formula in doubles is exact for these values, so both give the same bits.
template <typename KeyAt>
double QuartileDeviationOfRanks(std::size_t m, double eighth, KeyAt&& keyAt) {
    const std::size_t s1 = m - 1;
    const std::size_t s3 = 3 * (m - 1);
    const auto at = [&](std::size_t scaled) {
        const std::int64_t lo = keyAt(scaled / 4);
        const std::int64_t hi = keyAt(scaled / 4 + 1);  // beyond the window's values when rest is 0
        return 4 * lo + static_cast<std::int64_t>(scaled % 4) * (hi - lo);
    };
    return static_cast<double>(at(s3) - at(s1)) * eighth;
}

#if defined(__x86_64__)
// Keys up to kMaxLaneKey go in the 16-bit lanes of a sorted window held in six AVX2 registers.
constexpr std::uint32_t kMaxLaneKey = 0x7FFE;
constexpr std::int16_t kLaneSentinel = 0x7FFF;
constexpr std::size_t kLaneSlots = 96;  // 6 registers of 16 lanes
// Windows of up to kMaxLaneWindow values leave at least one sentinel slot above them.
constexpr std::size_t kMaxLaneWindow = kLaneSlots - 1;

// The window's keys in order in slots 0..m-1, sentinels above. Register j holds slots 8j..8j+7 in
// its low half and 48+8j..48+8j+7 in its high half, so that a slot's neighbours lie in the same
// half of the neighbouring registers (but for registers 0 and 5) and a shift by one lane within
// the halves fetches them. A step removes a key (from the slot holding it on, each slot takes the
// one above) and inserts one (each slot takes the greater of the slot below and the lesser of
// itself and the key): no branches, and no value ever sorted again.
constexpr int kLaneRegs = 6;

__attribute__((target("avx2"))) inline void LaneRemove(__m256i* r, std::uint32_t key) {
    const __m256i k = _mm256_set1_epi16(static_cast<std::int16_t>(key));
    const __m256i top = _mm256_permute2x128_si256(r[0], _mm256_set1_epi16(kLaneSentinel), 0x31);
    __m256i u[kLaneRegs];
    for (int j = 0; j < kLaneRegs; ++j) {
        const __m256i above = _mm256_alignr_epi8(j + 1 < kLaneRegs ? r[j + 1] : top, r[j], 2);
        u[j] = _mm256_blendv_epi8(above, r[j], _mm256_cmpgt_epi16(k, r[j]));
    }
    for (int j = 0; j < kLaneRegs; ++j) r[j] = u[j];
}

__attribute__((target("avx2"))) inline void LaneInsert(__m256i* r, std::uint32_t key) {
    const __m256i k = _mm256_set1_epi16(static_cast<std::int16_t>(key));
    // Below every key: 0.
    const __m256i bottom = _mm256_permute2x128_si256(_mm256_setzero_si256(), r[kLaneRegs - 1], 0x20);
    __m256i w[kLaneRegs];
    for (int j = 0; j < kLaneRegs; ++j) {
        const __m256i below = _mm256_alignr_epi8(r[j], j > 0 ? r[j - 1] : bottom, 14);
        w[j] = _mm256_max_epi16(_mm256_min_epi16(r[j], k), below);
    }
    for (int j = 0; j < kLaneRegs; ++j) r[j] = w[j];
}

__attribute__((target("avx2"))) inline void LaneStore(const __m256i* r, std::int16_t* slots) {
    for (int j = 0; j < kLaneRegs; ++j) _mm256_store_si256(reinterpret_cast<__m256i*>(slots + 16 * j), r[j]);
}

// The windows of 2h + 1 values centred on i = from..to-1, whose deviations in eighths of a key
// are the weighted sums of their slots; `Only` names the one register with weights, if one has
// them all (else -1).
template <int Only>
__attribute__((target("avx2"), always_inline)) inline void LaneMiddle(__m256i* r, const __m256i* w,
                                                                      const std::uint32_t* keys, std::size_t h,
                                                                      std::size_t from, std::size_t to,
                                                                      double eighth, double* qd) {
    for (std::size_t i = from; i < to; ++i) {
        LaneRemove(r, keys[i - h - 1]);
        LaneInsert(r, keys[i + h]);
        __m256i sum;
        if constexpr (Only >= 0) {
            sum = _mm256_madd_epi16(r[Only], w[Only]);
        } else {
            sum = _mm256_madd_epi16(r[0], w[0]);
            for (int j = 1; j < kLaneRegs; ++j) sum = _mm256_add_epi32(sum, _mm256_madd_epi16(r[j], w[j]));
        }
        __m128i s4 = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        s4 = _mm_add_epi32(s4, _mm_shuffle_epi32(s4, 0x4E));
        s4 = _mm_add_epi32(s4, _mm_shuffle_epi32(s4, 0xB1));
        qd[i] = static_cast<double>(_mm_cvtsi128_si32(s4)) * eighth;
    }
}

__attribute__((target("avx2"))) void LaneQuartiles(std::span<const std::uint32_t> keys, std::size_t h,
                                                   double unit, std::span<double> qd, std::size_t from,
                                                   std::size_t to) {
    const std::size_t n = keys.size();
    constexpr int kRegs = kLaneRegs;
    __m256i r[kRegs];
    for (__m256i& v : r) v = _mm256_set1_epi16(kLaneSentinel);
    alignas(32) std::int16_t slots[kLaneSlots];
    const auto lane = [](std::size_t slot) { return ((slot / 8) % kRegs) * 16 + (slot / 48) * 8 + slot % 8; };
    const double eighth = unit / 8;
    // Windows cut by the series' ends: the ranks move with the window's size.
    const auto cut = [&](std::size_t i, std::size_t m) {
        LaneStore(r, slots);
        qd[i] = QuartileDeviationOfRanks(m, eighth, [&](std::size_t slot) -> std::int64_t {
            return slots[lane(slot)];
        });
    };
    std::size_t m = 0;
    for (std::size_t j = 0; j <= h && j < n; ++j, ++m) LaneInsert(r, keys[j]);
    std::size_t i = 0;
    for (; i < n && i <= h; ++i) {
        if (i > 0 && i + h < n) {
            LaneInsert(r, keys[i + h]);
            ++m;
        }
        if (i >= from && i < to) cut(i, m);
    }
    // Inside: windows of 2h + 1 values, whose deviation in eighths of a key is a weighted sum of
    // the four slots at the quartiles' ranks (weights 4 - rest and rest).
    if (i + h < n) {
        alignas(32) std::int16_t weight[kLaneSlots] = {};
        const auto put = [&](std::size_t scaled, std::int16_t sign) {
            weight[lane(scaled / 4)] += static_cast<std::int16_t>(sign * (4 - static_cast<int>(scaled % 4)));
            weight[lane(scaled / 4 + 1)] += static_cast<std::int16_t>(sign * static_cast<int>(scaled % 4));
        };
        put(2 * h, -1);
        put(6 * h, 1);
        __m256i w[kRegs];
        int weighted = 0;  // registers with weights
        int only = 0;
        for (int j = 0; j < kRegs; ++j) {
            w[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(weight + 16 * j));
            if (!_mm256_testz_si256(w[j], w[j])) {
                ++weighted;
                only = j;
            }
        }
        const std::size_t end = std::max(i, std::min(n - h, to));
        // Mostly all four slots lie in one register (for the 91-beat window: register 2).
        switch (weighted == 1 ? only : -1) {
            case 0: LaneMiddle<0>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
            case 1: LaneMiddle<1>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
            case 2: LaneMiddle<2>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
            case 3: LaneMiddle<3>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
            case 4: LaneMiddle<4>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
            case 5: LaneMiddle<5>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
            default: LaneMiddle<-1>(r, w, keys.data(), h, i, end, eighth, qd.data()); break;
        }
        i = end;
    }
    for (; i < std::min(n, to); ++i) {
        if (i > h) {
            LaneRemove(r, keys[i - h - 1]);
            --m;
        }
        cut(i, m);
    }
}

// Keys of x[from..) at `scale`, four at a time, as long as all four are in range and whole there;
// gives where it stopped (a value it did not take, or fewer than four left), with `maxKey` raised
// to the greatest key it took.
__attribute__((target("avx2"))) std::size_t LaneKeys(const double* x, std::size_t from, std::size_t n,
                                                     double scale, std::uint32_t* keys, std::uint32_t& maxKey) {
    const __m256d s = _mm256_set1_pd(scale);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d top = _mm256_set1_pd(kMaxCountedValue);
    const __m256d topKey = _mm256_set1_pd(static_cast<double>(kMaxCountedKeys));
    __m128i greatest = _mm_set1_epi32(static_cast<int>(maxKey));
    std::size_t i = from;
    for (; i + 4 <= n; i += 4) {
        const __m256d v = _mm256_loadu_pd(x + i);
        const __m256d k = _mm256_mul_pd(v, s);
        const __m256d whole = _mm256_round_pd(k, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d ok = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_GE_OQ), _mm256_cmp_pd(v, top, _CMP_LE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(k, whole, _CMP_EQ_OQ), _mm256_cmp_pd(k, topKey, _CMP_LT_OQ)));
        if (_mm256_movemask_pd(ok) != 0xF) break;
        const __m128i key = _mm256_cvttpd_epi32(k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + i), key);
        greatest = _mm_max_epu32(greatest, key);
    }
    greatest = _mm_max_epu32(greatest, _mm_shuffle_epi32(greatest, 0x4E));
    greatest = _mm_max_epu32(greatest, _mm_shuffle_epi32(greatest, 0xB1));
    maxKey = static_cast<std::uint32_t>(_mm_cvtsi128_si32(greatest));
    return i;
}
#endif

bool CountedQuartileDeviations(std::span<const double> x, std::size_t h, std::span<double> qd,
                               SlidingScratch& scratch, std::size_t from, std::size_t to) {
    std::vector<std::uint32_t>& keys = scratch.keys;
    const std::size_t n = x.size();
    int bits = 0;
    double scale = 1;
    keys.resize(n);
    std::uint32_t maxKey = 0;
#if defined(__x86_64__)
    const bool lanes = scratch.vectorLanes && HasAvx2();
#endif
    for (std::size_t i = 0; i < n; ++i) {
#if defined(__x86_64__)
        // Four at a time while they are whole at this scale; the value that is not goes below.
        if (lanes) {
            i = LaneKeys(x.data(), i, n, scale, keys.data(), maxKey);
            if (i == n) break;
        }
#endif
        if (!(x[i] >= 0 && x[i] <= kMaxCountedValue)) return false;
        // Whole when the truncation gives it back (the values are below 2^63 here); a finer
        // resolution doubles the keys so far.
        double k = x[i] * scale;
        while (k != static_cast<double>(static_cast<std::int64_t>(k))) {
            if (++bits > kMaxScaleBits) return false;
            scale *= 2;
            k = x[i] * scale;
            for (std::size_t j = 0; j < i; ++j) keys[j] *= 2;
            maxKey *= 2;
        }
        if (k >= kMaxCountedKeys) return false;
        keys[i] = static_cast<std::uint32_t>(k);
        maxKey = std::max(maxKey, keys[i]);
    }
    if (maxKey >= kMaxCountedKeys) return false;  // keys doubled since they were checked
    const double unit = 1 / scale;  // exact: a power of two
#if defined(__x86_64__)
    if (maxKey <= kMaxLaneKey && 2 * h + 1 <= kMaxLaneWindow && lanes) {
        LaneQuartiles(keys, h, unit, qd, from, to);
        return true;
    }
#endif
    if (bits <= kDenseScaleBits) {
        KeyCounts<false> counts(scratch.counts, scratch.bits);
        CountQuartiles(std::span<const std::uint32_t>(keys), h, maxKey, unit, qd, counts);
    } else {
        KeyCounts<true> counts(scratch.counts, scratch.bits);
        CountQuartiles(std::span<const std::uint32_t>(keys), h, maxKey, unit, qd, counts);
    }
    return true;
}

template <typename Counts>
void CountQuartiles(std::span<const std::uint32_t> keys, std::size_t h, std::uint32_t maxKey,
                    double unit, std::span<double> qd, Counts& counts) {
    const std::size_t n = keys.size();
    counts.Reset(maxKey + 1);
    RankCursor<Counts> q1, q3;
    std::size_t m = 0;
    const auto add = [&](std::uint32_t k) {
        counts.Add(k);
        ++m;
        q1.Added(k);
        q3.Added(k);
    };
    const auto remove = [&](std::uint32_t k) {
        counts.Remove(k);
        --m;
        q1.Removed(k);
        q3.Removed(k);
    };
    for (std::size_t j = 0; j <= h && j < n; ++j) add(keys[j]);
    const auto quartile = [&](RankCursor<Counts>& q, std::size_t quarter) {
        const std::size_t scaled = (m - 1) * quarter;
        const std::size_t rank = scaled / 4;
        q.Seek(rank, counts);
        const double lo = q.key * unit;
        const std::size_t rest = scaled % 4;
        if (rest == 0) return lo;
        const double hi = q.NextKey(rank, counts) * unit;
        return lo + static_cast<double>(rest) / 4.0 * (hi - lo);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            if (i + h < n) add(keys[i + h]);
            if (i > h) remove(keys[i - h - 1]);
        }
        const double a = quartile(q1, 1);
        const double b = quartile(q3, 3);
        qd[i] = (b - a) / 2.0;
    }
}

// Batcher's odd-even merge sort network for 16 inputs, without the comparators that touch inputs
// `size` and above: padded with +infinity those never move, so what is left sorts `size` values.
struct Comparator {
    std::uint8_t lo, hi;
};
constexpr std::size_t kNetworkInputs = 16;

template <std::size_t size>
constexpr auto SortingNetwork() {
    std::array<Comparator, 64> net{};
    std::size_t count = 0;
    constexpr std::size_t n = kNetworkInputs;
    for (std::size_t p = 1; p < n; p <<= 1) {
        for (std::size_t k = p; k >= 1; k >>= 1) {
            for (std::size_t j = k % p; j + k < n; j += 2 * k) {
                for (std::size_t i = 0; i < k && i + j + k < n; ++i) {
                    const std::size_t a = i + j;
                    const std::size_t b = i + j + k;
                    if (a / (2 * p) == b / (2 * p) && b < size) {
                        net[count++] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
                    }
                }
            }
        }
    }
    return std::pair{net, count};
}
template <std::size_t size>
constexpr auto kSortingNetwork = SortingNetwork<size>();

// Sorts v[0..size) by the network with every index known at compile time, so the values stay in
// registers.
template <std::size_t size, typename V, typename Min, typename Max>
inline void SortSmall(V* v, Min min, Max max) {
    [&]<std::size_t... C>(std::index_sequence<C...>) {
        ((void)[&] {
            constexpr Comparator c = kSortingNetwork<size>.first[C];
            const V a = v[c.lo];
            const V b = v[c.hi];
            v[c.lo] = min(a, b);
            v[c.hi] = max(a, b);
        }(), ...);
    }(std::make_index_sequence<kSortingNetwork<size>.second>{});
}

const auto kMinPd = [](__m128d a, __m128d b) { return _mm_min_pd(a, b); };
const auto kMaxPd = [](__m128d a, __m128d b) { return _mm_max_pd(a, b); };
const auto kMin = [](double a, double b) { return std::min(a, b); };
const auto kMax = [](double a, double b) { return std::max(a, b); };

}  // namespace

// Four doubles in a vector the compiler splits in two SSE2 registers or keeps in one AVX register.
using V4 = double __attribute__((vector_size(32), aligned(8), may_alias));

// The medians of the 11-value windows centred on 5, 9, 13, ... four at a time while the four fit
// in the series; gives where it stopped. Each comparator keeps a < b ? a : b and a > b ? a : b,
// as minpd and maxpd do. Built for AVX2 too.
KEST_VECTOR_CLONES
std::size_t MediansOfFour(const double* rr, double* median, std::size_t n) {
    constexpr std::size_t h = 5;
    std::size_t i = h;
    for (; i + 3 + h < n; i += 4) {
        V4 v[kWindow11];
        for (std::size_t k = 0; k < kWindow11; ++k) v[k] = *reinterpret_cast<const V4*>(&rr[i - h + k]);
        [&]<std::size_t... C>(std::index_sequence<C...>) {
            ((void)[&] {
                constexpr Comparator c = kSortingNetwork<kWindow11>.first[C];
                const V4 a = v[c.lo];
                const V4 b = v[c.hi];
                v[c.lo] = a < b ? a : b;
                v[c.hi] = a > b ? a : b;
            }(), ...);
        }(std::make_index_sequence<kSortingNetwork<kWindow11>.second>{});
        *reinterpret_cast<V4*>(&median[i]) = v[h];
    }
    return i;
}

// Inside the series each median is the middle output of a sorting network over its 11 values,
// four or two at a time in the lanes of a vector: no branches and no state carried from one to
// the next. The windows cut by the series' ends go through SortedWindow.
void SlidingMedians11(std::span<const double> rr, std::span<double> median) {
    constexpr std::size_t h = 5;
    const std::size_t n = rr.size();
    if (n < kWindow11 + 1) {
        SlideCentred(rr, h, [&](std::size_t i, const SortedWindow& w) { median[i] = w.Median(); });
        return;
    }
    {
        SortedWindow w(kWindow11);
        for (std::size_t j = 0; j < h; ++j) w.Insert(rr[j]);
        for (std::size_t i = 0; i < h; ++i) {
            w.Insert(rr[i + h]);
            median[i] = w.Median();
        }
        SortedWindow e(kWindow11);
        for (std::size_t j = n - h; j < n; ++j) e.Insert(rr[j]);
        for (std::size_t i = n; i-- > n - h;) {
            e.Insert(rr[i - h]);
            median[i] = e.Median();
        }
    }
    std::size_t i = MediansOfFour(rr.data(), median.data(), n);
    for (; i + 1 + h < n; i += 2) {
        __m128d v[kWindow11];
        for (std::size_t k = 0; k < kWindow11; ++k) v[k] = _mm_loadu_pd(&rr[i - h + k]);
        SortSmall<kWindow11>(v, kMinPd, kMaxPd);
        _mm_storeu_pd(&median[i], v[h]);
    }
    for (; i + h < n; ++i) {
        double v[kWindow11];
        for (std::size_t k = 0; k < kWindow11; ++k) v[k] = rr[i - h + k];
        SortSmall<kWindow11>(v, kMin, kMax);
        median[i] = v[h];
    }
}


void NeighbourMedians10(std::span<const double> rr, std::span<double> median) {
    constexpr std::size_t h = 5;
    constexpr std::size_t k2 = 2 * h;  // neighbours of a value inside the series
    const std::size_t n = rr.size();
    if (n < 2 * k2 + 2) {
        SlideCentred(rr, h, [&](std::size_t i, const SortedWindow& w) { median[i] = w.MedianWithout(rr[i]); });
        return;
    }
    // Inside the series by a sorting network over the 10 neighbours, two at a time; near the ends,
    // the cut windows.
    const auto cut = [&](std::size_t i) {
        const std::size_t a = i >= h ? i - h : 0;
        const std::size_t b = std::min(n, i + h + 1);
        SortedWindow w(kWindow11);
        for (std::size_t j = a; j < b; ++j) w.Insert(rr[j]);
        median[i] = w.MedianWithout(rr[i]);
    };
    for (std::size_t i = 0; i < h; ++i) cut(i);
    std::size_t i = h;
    for (; i + 1 + h < n; i += 2) {
        __m128d v[k2];
        for (std::size_t k = 0; k < h; ++k) {
            v[k] = _mm_loadu_pd(&rr[i - h + k]);
            v[h + k] = _mm_loadu_pd(&rr[i + 1 + k]);
        }
        SortSmall<k2>(v, kMinPd, kMaxPd);
        _mm_storeu_pd(&median[i], _mm_div_pd(_mm_add_pd(v[h - 1], v[h]), _mm_set1_pd(2.0)));
    }
    for (; i < n; ++i) cut(i);
}

void SlidingQuartileDeviations(std::span<const double> x, std::size_t half, std::span<double> qd,
                               SlidingScratch& scratch, std::size_t from, std::size_t to) {
    if (CountedQuartileDeviations(x, half, qd, scratch, from, to)) return;
    SlideCentred(x, half, [&](std::size_t i, const SortedWindow& w) { qd[i] = (w.Quartile(3) - w.Quartile(1)) / 2.0; });
}

}  // namespace kest
