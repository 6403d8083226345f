/*
 * Simulates a crowd of discs that steer around one another. Agents live in parallel arrays inside
 * Store, and callers hold ids that IndexOf turns into array positions, so removal can shuffle the
 * arrays without disturbing any id. Setters check their input before writing, and Step relies on
 * that for its divisions and distance tests. Step rebuilds a grid over the current positions,
 * collects each agent's nearest neighbours into a NearestList, turns them into half-planes and
 * solves for a velocity. Those velocities wait in scratch arrays until every agent has one, and
 * only then do velocities and positions change.
 */
#include "engine/crowd/CrowdSimulator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "internal/NeighbourGrid.h"
#include "internal/Orca.h"

namespace Kiva {

using CrowdDetail::HalfPlane;
using CrowdDetail::Vec2f;

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Accepts or rejects the settings as a whole and logs under the calling method's name. Time
// horizons must be strictly positive because Step divides by timeHorizon, while a radius, speed or
// neighbour distance of zero is allowed.
bool ValidSettings(const CrowdAgentSettings& s, const char* what) {
    const bool ok = std::isfinite(s.neighbourDistance) && s.neighbourDistance >= 0.0f && s.maxNeighbours >= 0 &&
                    std::isfinite(s.timeHorizon) && s.timeHorizon > 0.0f && std::isfinite(s.obstacleTimeHorizon) &&
                    s.obstacleTimeHorizon > 0.0f && std::isfinite(s.radius) && s.radius >= 0.0f &&
                    std::isfinite(s.maxSpeed) && s.maxSpeed >= 0.0f && Finite(s.velocity);
    if (!ok) Log::Error(std::string("CrowdSimulator.") + what + ": invalid agent settings");
    return ok;
}

// The nearest `capacity` candidates, kept sorted by (distance, id).
struct NearestList {
    struct Entry {
        float distSq;
        CrowdAgentId id;
        int index;
    };
    // Borrowed from the caller, who must provide room for `capacity` entries.
    Entry* entries;
    int capacity;
    int size = 0;

    // A strict order: equal distances fall back to the id, so agents with distinct ids never tie
    // and the list does not depend on the order of the offers.
    static bool Before(float d, CrowdAgentId id, const Entry& e) { return d < e.distSq || (d == e.distSq && id < e.id); }

    // Insertion into a sorted array. With capacity 2 and distances 1 and 4 held, an offer of 2
    // drops the 4, finds its place behind the 1 and leaves 1 and 2; an offer of 5 is turned away
    // at once.
    void Offer(float distSq, CrowdAgentId id, int index) {
        // Without this a zero capacity would count as full and read the entry before the first.
        if (capacity == 0) return;
        if (size == capacity) {
            if (!Before(distSq, id, entries[size - 1])) return;
            // Gives up the farthest entry; its slot is overwritten by the shift or by the new
            // entry.
            --size;
        }
        int at = size;
        while (at > 0 && Before(distSq, id, entries[at - 1])) {
            entries[at] = entries[at - 1];
            --at;
        }
        entries[at] = Entry{distSq, id, index};
        ++size;
    }
};

}  // namespace

// Structure of arrays over live agents ("dense" index), plus the id map.
struct CrowdSimulator::Store {
    // The per-agent arrays share one index and must keep equal lengths, so a new one has to be
    // added to Push and to both the move and the pop list of RemoveAt.
    std::vector<CrowdAgentId> ids;  // dense -> id
    // Grows by one with each agent added and does not shrink on removal, so its length is also the
    // next free id.
    std::vector<int> indexOfId;     // id -> dense, -1 once removed
    std::vector<float> px, py, vx, vy, prefX, prefY;
    std::vector<float> radius, maxSpeed, neighbourDistance, timeHorizon, obstacleTimeHorizon;
    std::vector<int> maxNeighbours;
    // Step scratch.
    std::vector<float> newVx, newVy;
    std::vector<NearestList::Entry> nearest;
    std::vector<HalfPlane> planes, scratch;
    CrowdDetail::NeighbourGrid grid;
    // Step writes these at its end and reads them at the start of the next call; a fresh Store has
    // a count of zero, which means no estimate yet.
    float kthSum = 0.0f;  // sum of the k-th neighbour distances of the last step (cell sizing)
    int kthCount = 0;

    int size() const { return static_cast<int>(ids.size()); }

    // `id` must equal indexOfId.size(), since the new map entry lands in exactly that slot.
    void Push(CrowdAgentId id, Vector2 position, const CrowdAgentSettings& s) {
        // Must come before ids grows, while size() is still the new agent's index.
        indexOfId.push_back(size());
        ids.push_back(id);
        px.push_back(position.x);
        py.push_back(position.y);
        vx.push_back(s.velocity.x);
        vy.push_back(s.velocity.y);
        // A new agent prefers to stand still until SetAgentPreferredVelocity is called, even if it
        // starts with a velocity.
        prefX.push_back(0.0f);
        prefY.push_back(0.0f);
        radius.push_back(s.radius);
        maxSpeed.push_back(s.maxSpeed);
        neighbourDistance.push_back(s.neighbourDistance);
        timeHorizon.push_back(s.timeHorizon);
        obstacleTimeHorizon.push_back(s.obstacleTimeHorizon);
        maxNeighbours.push_back(s.maxNeighbours);
    }

    // Moves the last agent into `index` (removal keeps the arrays dense).
    void RemoveAt(int index) {
        const int last = size() - 1;
        // Done while ids[index] still names the removed agent; after the move it names the one
        // that filled the gap. Removing index 0 from ids {0, 1, 2} leaves ids {2, 1} and indexOfId
        // {-1, 1, 0}.
        indexOfId[static_cast<std::size_t>(ids[static_cast<std::size_t>(index)])] = -1;
        if (index != last) {
            auto move = [&](auto& v) { v[static_cast<std::size_t>(index)] = v[static_cast<std::size_t>(last)]; };
            move(ids); move(px); move(py); move(vx); move(vy); move(prefX); move(prefY);
            move(radius); move(maxSpeed); move(neighbourDistance); move(timeHorizon);
            move(obstacleTimeHorizon); move(maxNeighbours);
            indexOfId[static_cast<std::size_t>(ids[static_cast<std::size_t>(index)])] = index;
        }
        auto pop = [](auto& v) { v.pop_back(); };
        pop(ids); pop(px); pop(py); pop(vx); pop(vy); pop(prefX); pop(prefY);
        pop(radius); pop(maxSpeed); pop(neighbourDistance); pop(timeHorizon);
        pop(obstacleTimeHorizon); pop(maxNeighbours);
    }
};

CrowdSimulator::CrowdSimulator() : CrowdSimulator(1.0f, CrowdAgentSettings{}) {}

// The setters reject bad arguments without writing, so the time step of 1 and the settings' own
// defaults stand in for any that fail.
CrowdSimulator::CrowdSimulator(float timeStep, const CrowdAgentSettings& defaults)
    : timeStep_(1.0f), store_(std::make_unique<Store>()) {
    SetTimeStep(timeStep);
    SetAgentDefaults(defaults);
}

CrowdSimulator::~CrowdSimulator() = default;

CrowdSimulator& CrowdSimulator::Shared() {
    static CrowdSimulator shared;
    return shared;
}

// Resets the object in place, so references obtained from Shared() stay valid. Clear keeps the
// time step and the agent defaults, so both are restored here.
void CrowdSimulator::ResetShared() {
    CrowdSimulator& s = Shared();
    s.Clear();
    s.timeStep_ = 1.0f;
    s.defaults_ = CrowdAgentSettings{};
}

void CrowdSimulator::SetTimeStep(float timeStep) {
    if (!std::isfinite(timeStep) || timeStep <= 0.0f) {
        Log::Error("CrowdSimulator.SetTimeStep: the time step must be positive");
        return;
    }
    timeStep_ = timeStep;
}

void CrowdSimulator::SetAgentDefaults(const CrowdAgentSettings& defaults) {
    if (ValidSettings(defaults, "SetAgentDefaults")) defaults_ = defaults;
}

CrowdAgentId CrowdSimulator::AddAgent(Vector2 position) { return AddAgent(position, defaults_); }

// Only the radius differs from the defaults; it is checked with the rest in the overload that
// takes settings.
CrowdAgentId CrowdSimulator::AddAgent(Vector2 position, float radius) {
    CrowdAgentSettings s = defaults_;
    s.radius = radius;
    return AddAgent(position, s);
}

CrowdAgentId CrowdSimulator::AddAgent(Vector2 position, const CrowdAgentSettings& settings) {
    if (!Finite(position)) {
        Log::Error("CrowdSimulator.AddAgent: the position is not finite");
        return kNoCrowdAgent;
    }
    if (!ValidSettings(settings, "AddAgent")) return kNoCrowdAgent;
    // Counts every id handed out since the last Clear, removed agents included, because ids are
    // not recycled.
    if (store_->indexOfId.size() >= static_cast<std::size_t>(INT32_MAX)) {
        Log::Error("CrowdSimulator.AddAgent: out of agent ids");
        return kNoCrowdAgent;
    }
    const auto id = static_cast<CrowdAgentId>(store_->indexOfId.size());
    store_->Push(id, position, settings);
    return id;
}

bool CrowdSimulator::RemoveAgent(CrowdAgentId id) {
    const int index = IndexOf(id, "RemoveAgent");
    if (index < 0) return false;
    store_->RemoveAt(index);
    return true;
}

// Swapping in a new Store empties the id map, which is what restarts the ids, and also forgets the
// cell-size estimate. The grid object is carried over; Step builds it again before reading it.
void CrowdSimulator::Clear() {
    auto grid = std::move(store_->grid);
    store_ = std::make_unique<Store>();
    store_->grid = std::move(grid);
    globalTime_ = 0.0;
}

bool CrowdSimulator::HasAgent(CrowdAgentId id) const {
    // The sign test has to come first, as a negative id cast to size_t would become a huge index.
    return id >= 0 && static_cast<std::size_t>(id) < store_->indexOfId.size() &&
           store_->indexOfId[static_cast<std::size_t>(id)] >= 0;
}

int CrowdSimulator::agentCount() const { return store_->size(); }

void CrowdSimulator::GetAgentIds(std::vector<CrowdAgentId>& out) const {
    out = store_->ids;
    // Removals move the last agent into the gap, so the stored order is not ascending.
    std::sort(out.begin(), out.end());
}

// The common gate for access by id: `what` names the public method in the error line, and -1 tells
// the caller to stop without logging again.
int CrowdSimulator::IndexOf(CrowdAgentId id, const char* what) const {
    if (!HasAgent(id)) {
        Log::Error(std::string("CrowdSimulator.") + what + ": no agent " + std::to_string(id));
        return -1;
    }
    return store_->indexOfId[static_cast<std::size_t>(id)];
}

Vector2 CrowdSimulator::agentPosition(CrowdAgentId id) const {
    const int i = IndexOf(id, "agentPosition");
    return i < 0 ? Vector2{0.0f} : Vector2{store_->px[i], store_->py[i]};
}

Vector2 CrowdSimulator::agentVelocity(CrowdAgentId id) const {
    const int i = IndexOf(id, "agentVelocity");
    return i < 0 ? Vector2{0.0f} : Vector2{store_->vx[i], store_->vy[i]};
}

Vector2 CrowdSimulator::agentPreferredVelocity(CrowdAgentId id) const {
    const int i = IndexOf(id, "agentPreferredVelocity");
    return i < 0 ? Vector2{0.0f} : Vector2{store_->prefX[i], store_->prefY[i]};
}

float CrowdSimulator::agentRadius(CrowdAgentId id) const {
    const int i = IndexOf(id, "agentRadius");
    return i < 0 ? 0.0f : store_->radius[i];
}

float CrowdSimulator::agentMaxSpeed(CrowdAgentId id) const {
    const int i = IndexOf(id, "agentMaxSpeed");
    return i < 0 ? 0.0f : store_->maxSpeed[i];
}

namespace {
template <class T, class Check>
void SetField(int index, std::vector<T>& field, T value, Check ok, const char* what) {
    // IndexOf has already logged the unknown id, so its -1 passes through silently.
    if (index < 0) return;
    if (!ok(value)) {
        Log::Error(std::string("CrowdSimulator.") + what + ": invalid value");
        return;
    }
    field[static_cast<std::size_t>(index)] = value;
}
const auto kNonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
}  // namespace

void CrowdSimulator::SetAgentPosition(CrowdAgentId id, Vector2 position) {
    const int i = IndexOf(id, "SetAgentPosition");
    if (i < 0) return;
    if (!Finite(position)) {
        Log::Error("CrowdSimulator.SetAgentPosition: the position is not finite");
        return;
    }
    // The grid is not touched here, as the next Step rebuilds it from these arrays.
    store_->px[i] = position.x;
    store_->py[i] = position.y;
}

void CrowdSimulator::SetAgentVelocity(CrowdAgentId id, Vector2 velocity) {
    const int i = IndexOf(id, "SetAgentVelocity");
    if (i < 0) return;
    if (!Finite(velocity)) {
        Log::Error("CrowdSimulator.SetAgentVelocity: the velocity is not finite");
        return;
    }
    store_->vx[i] = velocity.x;
    store_->vy[i] = velocity.y;
}

void CrowdSimulator::SetAgentPreferredVelocity(CrowdAgentId id, Vector2 velocity) {
    const int i = IndexOf(id, "SetAgentPreferredVelocity");
    if (i < 0) return;
    if (!Finite(velocity)) {
        Log::Error("CrowdSimulator.SetAgentPreferredVelocity: the velocity is not finite");
        return;
    }
    // Stays in force over later steps until set again; Step reads it but does not write it.
    store_->prefX[i] = velocity.x;
    store_->prefY[i] = velocity.y;
}

void CrowdSimulator::SetAgentRadius(CrowdAgentId id, float radius) {
    SetField(IndexOf(id, "SetAgentRadius"), store_->radius, radius, kNonNegative, "SetAgentRadius");
}

void CrowdSimulator::SetAgentMaxSpeed(CrowdAgentId id, float maxSpeed) {
    SetField(IndexOf(id, "SetAgentMaxSpeed"), store_->maxSpeed, maxSpeed, kNonNegative, "SetAgentMaxSpeed");
}

void CrowdSimulator::SetAgentNeighbourDistance(CrowdAgentId id, float distance) {
    SetField(IndexOf(id, "SetAgentNeighbourDistance"), store_->neighbourDistance, distance, kNonNegative,
             "SetAgentNeighbourDistance");
}

void CrowdSimulator::SetAgentMaxNeighbours(CrowdAgentId id, int count) {
    // Zero is valid and makes the agent ignore all others, though they may still avoid it.
    SetField(IndexOf(id, "SetAgentMaxNeighbours"), store_->maxNeighbours, count, [](int v) { return v >= 0; },
             "SetAgentMaxNeighbours");
}

void CrowdSimulator::SetAgentTimeHorizon(CrowdAgentId id, float horizon) {
    // Zero is refused because Step takes the reciprocal.
    SetField(IndexOf(id, "SetAgentTimeHorizon"), store_->timeHorizon, horizon,
             [](float v) { return std::isfinite(v) && v > 0.0f; }, "SetAgentTimeHorizon");
}

void CrowdSimulator::QueryNearest(Vector2 point, float maxDistance, int maxCount,
                                  std::vector<CrowdAgentId>& out) const {
    out.clear();
    if (!Finite(point) || std::isnan(maxDistance) || maxCount < 0) {
        Log::Error("CrowdSimulator.QueryNearest: invalid query");
        return;
    }
    const Store& s = *store_;
    // Capped by the number of live agents, so a huge maxCount does not allocate a huge buffer.
    std::vector<NearestList::Entry> entries(static_cast<std::size_t>(std::min(maxCount, s.size())));
    NearestList list{entries.data(), static_cast<int>(entries.size())};
    const float rangeSq = maxDistance * maxDistance;
    for (int i = 0; i < s.size(); ++i) {
        const float dx = s.px[i] - point.x;
        const float dy = s.py[i] - point.y;
        const float d = dx * dx + dy * dy;
        // The limit is inclusive here, whereas Step ignores a neighbour at exactly its neighbour
        // distance. An infinite maxDistance removes the limit.
        if (d <= rangeSq) list.Offer(d, s.ids[i], i);
    }
    for (int k = 0; k < list.size; ++k) out.push_back(list.entries[k].id);
}

void CrowdSimulator::QueryNeighbours(CrowdAgentId id, float maxDistance, int maxCount,
                                     std::vector<CrowdAgentId>& out) const {
    out.clear();
    const int i = IndexOf(id, "QueryNeighbours");
    if (i < 0) return;
    // Asks for one more because the agent normally finds itself at distance zero; INT32_MAX is
    // passed unchanged, as adding one would overflow.
    QueryNearest({store_->px[i], store_->py[i]}, maxDistance, maxCount == INT32_MAX ? maxCount : maxCount + 1, out);
    out.erase(std::remove(out.begin(), out.end(), id), out.end());
    // The agent can be missing from its own result when enough lower ids share its point. For id 5
    // and maxCount 2, ids 0, 1 and 2 on the same spot fill all three places, so nothing is erased
    // and the list is cut to two.
    if (static_cast<int>(out.size()) > maxCount) out.resize(static_cast<std::size_t>(maxCount));
}

void CrowdSimulator::Step() {
    Store& s = *store_;
    const int n = s.size();
    const float dt = timeStep_;
    const float invStep = 1.0f / dt;
    // Time advances even when there are no agents.
    globalTime_ += dt;
    if (n == 0) return;

    // Phase 0: the spatial structure over the positions of this step.
    float cell = 0.0f;
    int maxK = 0;
    for (int i = 0; i < n; ++i) {
        // The largest neighbour distance of all agents, as one grid serves every search.
        cell = std::max(cell, s.neighbourDistance[i]);
        maxK = std::max(maxK, s.maxNeighbours[i]);
    }
    // Cells about as wide as the typical distance to the k-th neighbour of the
    // last step: dense crowds get small cells, sparse ones cells of the range.
    const float range = std::max(cell, 1e-3f);
    // With a range of 2, a sum of 3.2 over 8 agents gives a mean of 0.4 and a preferred size of
    // 0.6, inside the bounds 0.25 and 2. The first step after a Clear has no mean and uses the
    // range itself.
    const float preferred = s.kthCount > 0 ? std::clamp(s.kthSum / s.kthCount * 1.5f, range / 8.0f, range) : range;
    s.grid.Build(s.px.data(), s.py.data(), n, range, preferred);
    double kthSum = 0.0;
    int kthCount = 0;
    s.newVx.resize(static_cast<std::size_t>(n));
    s.newVy.resize(static_cast<std::size_t>(n));
    // One set of buffers serves all agents in turn, sized for the largest neighbour count; no
    // agent's list capacity exceeds it.
    s.nearest.resize(static_cast<std::size_t>(std::min(maxK, n)));
    s.planes.resize(s.nearest.size());
    s.scratch.resize(s.nearest.size());
    const float* sx = s.grid.sortedX();
    const float* sy = s.grid.sortedY();

    // Phase 1: every new velocity from the old state. Agents are visited in
    // grid order so neighbouring agents share cache lines.
    for (int k = 0; k < n; ++k) {
        // `k` is a slot in grid order and `a` the agent's index in the store; sx and sy take the
        // former, the store's arrays the latter.
        const int a = s.grid.indexAt(k);
        const float ax = sx[k];
        const float ay = sy[k];
        const CrowdAgentId idA = s.ids[a];
        const float range = s.neighbourDistance[a];
        const float rangeSq = range * range;
        // At most n - 1 others exist, so a lone agent gets capacity zero and skips the search.
        NearestList list{s.nearest.data(), std::min(s.maxNeighbours[a], n - 1)};
        if (list.capacity > 0 && range > 0.0f) {
            // Starts at the agent's own range and shrinks once the list is full; the second lambda
            // lets the grid read the current value during the search.
            float limit = rangeSq;
            s.grid.ForEachCandidate(
                ax, ay,
                [&](int c) {
                    const float dx = sx[c] - ax;
                    const float dy = sy[c] - ay;
                    const float d = dx * dx + dy * dy;
                    // The agent skips itself by slot and not by distance, so others on exactly the
                    // same point still count as neighbours.
                    if (d >= limit || c == k) return;
                    const int b = s.grid.indexAt(c);
                    list.Offer(d, s.ids[b], b);
                    // Full: only nearer ones (or equally near with a lower id) can enter.
                    if (list.size == list.capacity) limit = std::nextafter(list.entries[list.size - 1].distSq, INFINITY);
                },
                [&] { return limit; });
            // Agents with fewer neighbours than their capacity have no k-th distance and stay out
            // of the mean.
            if (list.size == list.capacity) {
                kthSum += std::sqrt(list.entries[list.size - 1].distSq);
                ++kthCount;
            }
        }
        const Vec2f va{s.vx[a], s.vy[a]};
        const float invHorizon = 1.0f / s.timeHorizon[a];
        for (int j = 0; j < list.size; ++j) {
            const int b = list.entries[j].index;
            // Positions and velocities in the store are still those from before this step, for
            // agents already handled too.
            const Vec2f relPos{s.px[b] - ax, s.py[b] - ay};
            const Vec2f relVel{va.x - s.vx[b], va.y - s.vy[b]};
            s.planes[static_cast<std::size_t>(j)] = CrowdDetail::MakeAvoidance(
                relPos, relVel, va, s.radius[a] + s.radius[b], invHorizon, invStep, idA, s.ids[b]);
        }
        // An agent without neighbours passes zero planes, leaving just its speed cap and preferred
        // velocity as input.
        const Vec2f v = CrowdDetail::SolveVelocity(s.planes.data(), list.size, s.maxSpeed[a],
                                                   Vec2f{s.prefX[a], s.prefY[a]}, s.scratch.data());
        // Kept aside, since writing to vx and vy now would let agents later in the loop see a
        // velocity from this step.
        s.newVx[a] = v.x;
        s.newVy[a] = v.y;
    }

    s.kthSum = static_cast<float>(kthSum);
    s.kthCount = kthCount;

    // Phase 2: everyone moves.
    for (int i = 0; i < n; ++i) {
        s.vx[i] = s.newVx[i];
        s.vy[i] = s.newVy[i];
        // Uses the velocity assigned just above: at 0.5 with a time step of 0.2 the agent moves
        // 0.1.
        s.px[i] += s.vx[i] * dt;
        s.py[i] += s.vy[i] * dt;
    }
}

}  // namespace Kiva
