#pragma once

// A benchmark case beside its floor: each iteration times the table layer's work, then the
// floor's (the same work by hand-written statements), and the case reports table_ns and floor_ns
// per operation and their ratio. The iteration's manual time is the table layer's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// As beside(), with setup() run untimed before each iteration's two works.
template <typename Setup, typename TableWork, typename FloorWork>
void besideAfter(benchmark::State& state, Setup&& setup, TableWork&& table, FloorWork&& floor,
                 double operations = 1) {
  using Clock = std::chrono::steady_clock;
  double tableNs = 0;
  double floorNs = 0;
  std::int64_t iterations = 0;
  for (auto _ : state) {
    setup();
    const auto t0 = Clock::now();
    table();
    const auto t1 = Clock::now();
    floor();
    const auto t2 = Clock::now();
    tableNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++iterations;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["table_ns"] = tableNs / iterations / operations;
  state.counters["floor_ns"] = floorNs / iterations / operations;
  state.counters["ratio"] = tableNs / floorNs;
}

template <typename TableWork, typename FloorWork>
void beside(benchmark::State& state, TableWork&& table, FloorWork&& floor, double operations = 1) {
  besideAfter(
      state, [] {}, table, floor, operations);
}
