// Compute kernels on the CPU backend: one frame of the battle's collision
// service (upload the collider records, zero the count, dispatch
// "NBodyCollisionCheck", read the count and the pairs back) for 250, 1000 and
// 5000 shapes, and one "BoxCollisionCheck" round. Two spreads: the test
// scene's view (20 × 36 world units, an orthographic size of 18 in portrait)
// and the battle area itself (7.2 × 15.6, far more crowded than units that
// avoid each other ever get: 1000 shapes there overlap in some 2300 pairs,
// more than the service's 1024-pair buffer holds).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/compute/CollisionRecords.h"
#include "engine/compute/ComputeBuffer.h"
#include "engine/compute/ComputeShader.h"

using namespace Kiva;

namespace {

// Unit-sized bodies (0.2 to 1 wide, a quarter of them rotated boxes) over
// width × height.
std::vector<ColliderRecord> Shapes(int n, float width, float height) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-width / 2, width / 2), y(-height / 2, height / 2), s(0.2f, 0.5f),
        r(0.0f, 6.2831f);
    std::vector<ColliderRecord> out;
    for (int i = 0; i < n; ++i) {
        ColliderRecord c;
        c.positionX = x(rng);
        c.positionY = y(rng);
        c.layer = static_cast<std::uint32_t>(i % 3);
        if (i % 4 == 0) {
            c.type = kColliderTypeBox;
            c.sizeX = s(rng);
            c.sizeY = s(rng) * 2.0f;
            c.rotation = r(rng);
        } else {
            c.type = kColliderTypeCircle;
            c.sizeX = s(rng) * 0.5f;
        }
        out.push_back(c);
    }
    return out;
}

void BM_NBodyCollisionFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool battleArea = state.range(1) != 0;
    const std::vector<ColliderRecord> shapes = battleArea ? Shapes(n, 7.2f, 15.6f) : Shapes(n, 20.0f, 36.0f);
    auto shader = ComputeShader::FromKernels("bench", {"NBodyCollisionCheck"});
    const int kernel = shader->FindKernel("NBodyCollisionCheck");
    ComputeBuffer colliders(n, sizeof(ColliderRecord)), pairs(1024, sizeof(CollisionPairRecord)), count(1, 4);
    shader->SetBuffer(kernel, "colliders", colliders);
    shader->SetBuffer(kernel, "collisionPairs", pairs);
    shader->SetBuffer(kernel, "collisionCount", count);
    std::vector<std::uint32_t> countData(1);
    std::vector<CollisionPairRecord> pairData(1024);
    const std::vector<std::uint32_t> zero{0};
    std::uint32_t found = 0;
    for (auto _ : state) {
        colliders.SetData(shapes);
        count.SetData(zero);
        shader->Dispatch(kernel, static_cast<int>(std::ceil(n * 0.03125)), 1, 1);
        count.GetData(countData);
        found = countData[0];
        const std::size_t m = std::min<std::size_t>(found, 1024);
        pairs.GetData(std::span<CollisionPairRecord>(pairData), 0, 0, m);
        benchmark::DoNotOptimize(pairData.data());
    }
    state.counters["pairs"] = found;
}
BENCHMARK(BM_NBodyCollisionFrame)
    ->ArgNames({"shapes", "battleArea"})
    ->ArgsProduct({{250, 1000, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_BoxCollisionRound(benchmark::State& state) {
    auto shader = ComputeShader::FromKernels("bench", {"BoxCollisionCheck"});
    const int kernel = shader->FindKernel("BoxCollisionCheck");
    ComputeBuffer a(1, sizeof(BoxRecord)), b(1, sizeof(BoxRecord)), result(1, 4);
    shader->SetBuffer(kernel, "boxesA", a);
    shader->SetBuffer(kernel, "boxesB", b);
    shader->SetBuffer(kernel, "collisionResult", result);
    const std::vector<BoxRecord> boxA{{0, 0, 2, 1, 0.3f}}, boxB{{1.5f, 0.5f, 1, 1, 1.1f}};
    std::vector<std::int32_t> r(1);
    for (auto _ : state) {
        a.SetData(boxA);
        b.SetData(boxB);
        shader->Dispatch(kernel, 1, 1, 1);
        result.GetData(r);
        benchmark::DoNotOptimize(r[0]);
    }
}
BENCHMARK(BM_BoxCollisionRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
