// The grid format is computed for every spoken answer and every homophone.
#include <benchmark/benchmark.h>

#include <string>

#include "model/GridData.h"
#include "model/GridFormat.h"

namespace {

void BM_ConvertAccentedWord(benchmark::State& state) {
    // The word is built before the loop, so its construction isn't timed. In UTF-8 each é takes
    // two bytes, making 12 bytes for ten letters.
    const std::string word = "éléphantes";  // ten letters, two accents
    for (auto _ : state) benchmark::DoNotOptimize(echogrid::ConvertWordToGridFormat(word));
}
BENCHMARK(BM_ConvertAccentedWord);

// Same ten letters without accents, 10 bytes: the gap between the two timings is what the accents
// cost.
void BM_ConvertAsciiWord(benchmark::State& state) {
    const std::string word = "elephantes";
    for (auto _ : state) benchmark::DoNotOptimize(echogrid::ConvertWordToGridFormat(word));
}
BENCHMARK(BM_ConvertAsciiWord);

void BM_CheckWordInputWithHomophones(benchmark::State& state) {
    // The input below lacks this answer's final s; only the last homophone, elephante, equals it
    // once case and accents are set aside.
    const echogrid::GridWordData word(1, "éléphantes", "", echogrid::E_WordType::Noun, echogrid::E_WordGender::Female,
                                      echogrid::E_WordGrammaticalNumber::Plural, 0, 0,
                                      echogrid::E_WordDirection::Horizontal, {"éléfantes", "elephante"});
    for (auto _ : state) benchmark::DoNotOptimize(word.CheckWordInput("Éléphante", true));
}
BENCHMARK(BM_CheckWordInputWithHomophones);

}  // namespace

// Supplies main(), which runs the benchmarks registered above; --benchmark_filter selects them by
// name.
BENCHMARK_MAIN();
