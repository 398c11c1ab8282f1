// Loading a drawing converts every stored string once: conversion speed of typical short
// texts (room names, quantities) both ways.
#include "platform/text/Cp932.h"

#include <benchmark/benchmark.h>

static void BM_ToWide(benchmark::State& state) {
    const std::string text = "\x8B\x8F\x8A\xD4 12.5\x87\x75"; // 居間 12.5㎡
    for (auto _ : state)
        benchmark::DoNotOptimize(cp932::ToWide(text));
}
BENCHMARK(BM_ToWide);

static void BM_FromWide(benchmark::State& state) {
    const std::u16string text = u"居間 12.5㎡";
    for (auto _ : state)
        benchmark::DoNotOptimize(cp932::FromWide(text));
}
BENCHMARK(BM_FromWide);
