#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace platform {

// The one uniform random source of the game. Features make their draws in a fixed order, so a
// scripted source reproduces a run exactly.
class IRandomSource {
  public:
    virtual ~IRandomSource() = default;
    // Integer in [min, max); returns min when max <= min.
    virtual int32_t NextInt(int32_t min, int32_t max) = 0;
    // Float in [min, max], both ends included.
    virtual float NextFloat(float min, float max) = 0;
};

// Maps a unit value u in [0, 1) onto the two draw shapes; shared by every implementation.
int32_t IntFromUnit(double u, int32_t min, int32_t max);
float FloatFromUnit(double u, float min, float max);

class SeededRandom : public IRandomSource {
  public:
    explicit SeededRandom(uint64_t seed = 0x6b656c706d6f6f72ULL);
    int32_t NextInt(int32_t min, int32_t max) override;
    float NextFloat(float min, float max) override;
    void Reseed(uint64_t seed);

  protected:
    // Next unit value in [0, 1).
    double NextUnit();

  private:
    std::mt19937_64 engine_;
};

// Returns queued unit values first, then falls back to the seeded generator.
class ScriptedRandom final : public SeededRandom {
  public:
    explicit ScriptedRandom(uint64_t seed = 1) : SeededRandom(seed) {}

    void Push(double unit) { queue_.push_back(unit); }
    void Push(std::initializer_list<double> units) {
        for (double u : units) {
            queue_.push_back(u);
        }
    }
    size_t Pending() const { return queue_.size(); }
    size_t DrawCount() const { return draws_; }

    int32_t NextInt(int32_t min, int32_t max) override;
    float NextFloat(float min, float max) override;

  private:
    double Take();

    std::deque<double> queue_;
    size_t draws_ = 0;
};

}  // namespace platform
