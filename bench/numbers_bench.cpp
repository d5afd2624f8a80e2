/*
 * Times the game's float and integer text formatting and parsing over fixed sets of 4,096
 * pseudo-random values. Each value set is built once in a function-local static. The parse
 * benchmarks feed back texts that the matching formatter wrote, so every parse reads the form the
 * formatter produces. Throughput is reported as values per second through SetItemsProcessed.
 */
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/number_format.h"
#include "common/number_parse.h"

namespace vb {
namespace {

constexpr std::size_t kValueCount = 4096;

// Finite floats with uniformly random bit patterns: every magnitude and both text forms.
const std::vector<float>& random_floats() {
  static const std::vector<float> values = [] {
    std::mt19937 random(20240601);
    std::vector<float> result;
    while (result.size() < kValueCount) {
      const std::uint32_t bits = random();
      // Drops patterns whose exponent bits are all ones, the IEEE 754 infinities and NaNs, so only
      // finite values of every magnitude remain; the loop runs until 4,096 are kept.
      if ((bits & 0x7F800000u) != 0x7F800000u) result.push_back(std::bit_cast<float>(bits));
    }
    return result;
  }();
  return values;
}

// Floats of the size the game's text files hold: a few digits around 1.
const std::vector<float>& moderate_floats() {
  static const std::vector<float> values = [] {
    std::mt19937 random(7);
    // Uniform values from -1000 up to 1000, with a fixed seed so each run gets the same set.
    std::uniform_real_distribution<float> distribution(-1000.0f, 1000.0f);
    std::vector<float> result;
    for (std::size_t i = 0; i < kValueCount; ++i) result.push_back(distribution(random));
    return result;
  }();
  return values;
}

std::vector<std::string> texts_of(const std::vector<float>& values) {
  std::vector<std::string> texts;
  for (const float value : values) {
    std::string text;
    append_f32_text(text, value);
    texts.push_back(std::move(text));
  }
  return texts;
}

void format_floats(benchmark::State& state, const std::vector<float>& values) {
  std::string text;
  for (auto _ : state) {
    for (const float value : values) {
      // The same string is cleared and reused, so the time is that of the append and not of making
      // a new string per value.
      text.clear();
      append_f32_text(text, value);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

template <typename Parse>
void parse_texts(benchmark::State& state, const std::vector<std::string>& texts, Parse parse) {
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // A fresh view for each text, since the parser takes it by reference; each parse starts from
      // the text's first character.
      std::string_view view = text;
      benchmark::DoNotOptimize(parse(view));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void parse_floats(benchmark::State& state, const std::vector<float>& values) {
  // The texts are made before parse_texts starts its loop, so their formatting is not timed here.
  parse_texts(state, texts_of(values), [](std::string_view& view) { return parse_f32(view); });
}

void BM_AppendF32TextRandomBits(benchmark::State& state) { format_floats(state, random_floats()); }
void BM_AppendF32TextModerate(benchmark::State& state) { format_floats(state, moderate_floats()); }
void BM_ParseF32RandomBits(benchmark::State& state) { parse_floats(state, random_floats()); }
void BM_ParseF32Moderate(benchmark::State& state) { parse_floats(state, moderate_floats()); }

const std::vector<std::uint64_t>& random_integers() {
  static const std::vector<std::uint64_t> values = [] {
    std::mt19937_64 random(99);
    std::vector<std::uint64_t> result;
    // Random lengths: a random value shifted right by a random amount.
    for (std::size_t i = 0; i < kValueCount; ++i) result.push_back(random() >> (random() % 64));
    return result;
  }();
  return values;
}

void BM_AppendU64Text(benchmark::State& state) {
  std::string text;
  for (auto _ : state) {
    for (const std::uint64_t value : random_integers()) {
      text.clear();
      append_u64_text(text, value);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValueCount));
}

void BM_ParseU64(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const std::uint64_t value : random_integers()) {
    std::string text;
    append_u64_text(text, value);
    texts.push_back(std::move(text));
  }
  parse_texts(state, texts, [](std::string_view& view) { return parse_u64(view); });
}

void BM_ParseI32(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const std::uint64_t value : random_integers()) {
    std::string text;
    // Keeps the value's low 32 bits as a signed number; a negative one is written as '-' and its
    // magnitude, which 0u - magnitude gives even for INT32_MIN: -5 is 0xFFFFFFFB as unsigned, and
    // 0u - 0xFFFFFFFB is 5.
    const auto number = static_cast<std::int32_t>(value);
    if (number < 0) text.push_back('-');
    const auto magnitude = static_cast<std::uint32_t>(number);
    append_u32_text(text, number < 0 ? 0u - magnitude : magnitude);
    texts.push_back(std::move(text));
  }
  parse_texts(state, texts, [](std::string_view& view) { return parse_i32(view); });
}

BENCHMARK(BM_AppendF32TextRandomBits);
BENCHMARK(BM_AppendF32TextModerate);
BENCHMARK(BM_ParseF32RandomBits);
BENCHMARK(BM_ParseF32Moderate);
BENCHMARK(BM_AppendU64Text);
BENCHMARK(BM_ParseU64);
BENCHMARK(BM_ParseI32);

}  // namespace
}  // namespace vb
