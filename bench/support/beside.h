#pragma once

// A benchmark case beside its floor: each iteration times the table layer's work, then the
// floor's (the same work by hand-written statements), and the case reports table_ns and floor_ns
// per operation and their ratio. The iteration's manual time is the table layer's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// The same, where each side starts from a state of its own that is made untimed before it runs:
// files put back as they were made, a window built.
template <typename PrepareTable, typename TableWork, typename PrepareFloor, typename FloorWork>
void besidePrepared(benchmark::State& state, PrepareTable&& prepareTable, TableWork&& table,
                    PrepareFloor&& prepareFloor, FloorWork&& floor, double operations = 1) {
  using Clock = std::chrono::steady_clock;
  double tableNs = 0;
  double floorNs = 0;
  std::int64_t iterations = 0;
  for (auto _ : state) {
    prepareTable();
    const auto t0 = Clock::now();
    table();
    const auto t1 = Clock::now();
    prepareFloor();
    const auto t2 = Clock::now();
    floor();
    const auto t3 = Clock::now();
    tableNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    floorNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    ++iterations;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["table_ns"] = tableNs / iterations / operations;
  state.counters["floor_ns"] = floorNs / iterations / operations;
  state.counters["ratio"] = tableNs / floorNs;
}

// As beside(), with setup() run untimed before each iteration's two works.
template <typename Setup, typename TableWork, typename FloorWork>
void besideAfter(benchmark::State& state, Setup&& setup, TableWork&& table, FloorWork&& floor,
                 double operations = 1) {
  besidePrepared(
      state, setup, table, [] {}, floor, operations);
}

template <typename TableWork, typename FloorWork>
void beside(benchmark::State& state, TableWork&& table, FloorWork&& floor, double operations = 1) {
  besidePrepared(
      state, [] {}, table, [] {}, floor, operations);
}
