// Runs a fuzz target without libFuzzer: every file of the given corpus folders as it is, then a
// fixed number of mutations of each, from a seed derived from the file. Deterministic, so the
// short run belongs in the test suite; a crash or abort fails it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Bytes that matter to a JSON reader, so mutations reach past the first syntax check.
constexpr std::string_view kInteresting = "{}[],:\"\\-+.0123456789eEtrufalsn \n\xFF\xC3";

std::string Mutate(std::string text, uint64_t& rng) {
    const int steps = 1 + static_cast<int>(SplitMix(rng) % 4);
    for (int s = 0; s < steps; ++s) {
        const size_t at = text.empty() ? 0 : SplitMix(rng) % text.size();
        switch (SplitMix(rng) % 6) {
            case 0:
                if (!text.empty()) {
                    text[at] = static_cast<char>(SplitMix(rng));
                }
                break;
            case 1:
                text.insert(at, 1, kInteresting[SplitMix(rng) % kInteresting.size()]);
                break;
            case 2:
                text.erase(at, 1 + SplitMix(rng) % 16);
                break;
            case 3:
                text.resize(at);
                break;
            case 4: {
                const size_t length = std::min<size_t>(text.size() - at, SplitMix(rng) % 64);
                text.insert(at, text.substr(at, length));
                break;
            }
            default: {
                static const char* numbers[] = {"1e309",
                                                "-1e400",
                                                "NaN",
                                                "2147483648",
                                                "-2147483649",
                                                "18446744073709551616",
                                                "9223372036854775807",
                                                "-0",
                                                "1e-400"};
                text.insert(at, numbers[SplitMix(rng) % std::size(numbers)]);
                break;
            }
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Fewer mutations of large seeds keep the run short; small seeds are where mutations pay.
    constexpr int kMutationsPerSeed = 300;
    constexpr int kMutationsPerLargeSeed = 10;
    constexpr size_t kLargeSeedBytes = 64 * 1024;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files given\n");
        return 1;
    }
    size_t runs = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string seed((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        Run(seed);
        ++runs;
        uint64_t rng = 0x6b656c706d6f6f72ULL ^ seed.size();
        for (char c : file.filename().string()) {
            rng = rng * 131 + static_cast<unsigned char>(c);
        }
        const int mutations =
            seed.size() > kLargeSeedBytes ? kMutationsPerLargeSeed : kMutationsPerSeed;
        for (int m = 0; m < mutations; ++m) {
            Run(Mutate(seed, rng));
            ++runs;
        }
    }
    std::printf("%zu inputs from %zu seeds, no crash\n", runs, files.size());
    return 0;
}
