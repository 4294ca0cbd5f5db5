/*
 * Steps many lone bodies held in parallel arrays, where one index names the same body in each
 * array. Integrate refreshes the kept factors if the step length changed, moves the bodies and
 * gathers their box overlaps in one pass, and then turns those on the turning list. Removal fills
 * the gap with the last body, so the owner of the moved body has to be told its new slot. Setters
 * that touch the angle, the turn rate or the freeze end in Settle, which keeps the turning list
 * matched to the rates.
 */
#include "platform/physics/ParticleBodies.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORBFLING_WIDE_STEP 1
#endif

// Both loops do the same arithmetic in the same order, one operation at a time: a multiply and
// an add must not become one fused step (this file is built with -ffp-contract=off), or replays
// recorded on one machine would not play the same on another.

namespace {
// The physics library's own limits per step (b2_maxTranslation, b2_maxRotation).
constexpr float kMaxTranslation = 2.0f;
constexpr float kMaxRotation = 0.5f * 3.14159265359f;

// The arrays one step reads and writes.
struct Lanes {
    // These point into the vectors' storage for one step; adding a body meanwhile could reallocate
    // it and leave them dangling.
    float* x;
    float* y;
    float* vx;
    float* vy;
    const float* gravityScale;
    const float* keep;
    const float* bound;
    const uint32_t* layers;
};

// The boxes that particle `i`, already moved, overlaps on a layer it meets, in box order.
void Test(const Lanes& p, size_t i, const std::vector<ParticleBox>& boxes,
          std::vector<ParticleNear>& near) {
    const float x = p.x[i], y = p.y[i], r = p.bound[i];
    const uint32_t layers = p.layers[i];
    for (size_t b = 0; b < boxes.size(); ++b) {
        const ParticleBox& box = boxes[b];
        if (!(box.meets & layers)) continue;
        // The particle counts as a square of half-width r, and edges that just meet count as
        // overlap: x = 1 with r = 0.5 against minX = 1.5 is kept.
        if (x + r < box.minX || x - r > box.maxX || y + r < box.minY || y - r > box.maxY) continue;
        near.push_back({static_cast<int>(i), static_cast<int>(b)});
    }
}

// In the library's order: forces, then damping (Padé: v / (1 + c h), the same value as the
// kept factor), then the clamp, then the position from the new velocity.
void MovePlain(const Lanes& p, size_t begin, size_t end, float step, glm::vec2 gravity,
               const std::vector<ParticleBox>& boxes, std::vector<ParticleNear>& near) {
    for (size_t i = begin; i < end; ++i) {
        // Step times scale is formed first and then multiplied by gravity, as in the wide loop;
        // another grouping could round differently and part the two results.
        const float pull = step * p.gravityScale[i];
        float vx = p.vx[i] + pull * gravity.x;
        float vy = p.vy[i] + pull * gravity.y;
        vx *= p.keep[i];
        vy *= p.keep[i];
        float mx = step * vx, my = step * vy;
        const float length2 = mx * mx + my * my;
        if (length2 > kMaxTranslation * kMaxTranslation) {
            // The velocity is cut along with the move, so the body stays slowed afterwards. With a
            // step of 0.02 and vx = 200 the move is 4, cut is 2 / 4 = 0.5, and vx becomes 100 for
            // a move of 2.
            const float cut = kMaxTranslation / std::sqrt(length2);
            vx *= cut;
            vy *= cut;
            mx = step * vx;
            my = step * vy;
        }
        p.vx[i] = vx;
        p.vy[i] = vy;
        p.x[i] += mx;
        p.y[i] += my;
        // Test reads the position from the arrays, so it has to follow the stores above.
        Test(p, i, boxes, near);
    }
}

#ifdef ORBFLING_WIDE_STEP
// Eight particles at a time; the rest, fewer than eight, go through the plain loop. A group
// with a particle near a box is tested again one by one, so `near` keeps its order.
__attribute__((target("avx2"))) void MoveWide(const Lanes& p, size_t n, float step,
                                              glm::vec2 gravity,
                                              const std::vector<ParticleBox>& boxes,
                                              std::vector<ParticleNear>& near) {
    const __m256 h = _mm256_set1_ps(step);
    const __m256 gx = _mm256_set1_ps(gravity.x);
    const __m256 gy = _mm256_set1_ps(gravity.y);
    const __m256 limit2 = _mm256_set1_ps(kMaxTranslation * kMaxTranslation);
    const __m256 limit = _mm256_set1_ps(kMaxTranslation);
    const __m256i none = _mm256_setzero_si256();
    // For 21 bodies this is 16: two groups here, and the last 5 in the plain loop.
    const size_t wide = n - n % 8;
    for (size_t i = 0; i < wide; i += 8) {
        const __m256 pull = _mm256_mul_ps(h, _mm256_loadu_ps(p.gravityScale + i));
        __m256 vx = _mm256_add_ps(_mm256_loadu_ps(p.vx + i), _mm256_mul_ps(pull, gx));
        __m256 vy = _mm256_add_ps(_mm256_loadu_ps(p.vy + i), _mm256_mul_ps(pull, gy));
        const __m256 keep = _mm256_loadu_ps(p.keep + i);
        vx = _mm256_mul_ps(vx, keep);
        vy = _mm256_mul_ps(vy, keep);
        __m256 mx = _mm256_mul_ps(h, vx), my = _mm256_mul_ps(h, vy);
        const __m256 length2 = _mm256_add_ps(_mm256_mul_ps(mx, mx), _mm256_mul_ps(my, my));
        const __m256 over = _mm256_cmp_ps(length2, limit2, _CMP_GT_OQ);
        if (_mm256_movemask_ps(over)) {
            // Worked out for all eight lanes, though only those over the limit need it. A lane at
            // rest divides by zero, but the blends below take the cut values only where over is
            // set, so the infinity never reaches the result.
            const __m256 cut = _mm256_div_ps(limit, _mm256_sqrt_ps(length2));
            vx = _mm256_blendv_ps(vx, _mm256_mul_ps(vx, cut), over);
            vy = _mm256_blendv_ps(vy, _mm256_mul_ps(vy, cut), over);
            // vx already holds the cut velocity in the lanes that are over, so the move is worked
            // out again from it, as the plain loop does.
            mx = _mm256_blendv_ps(mx, _mm256_mul_ps(h, vx), over);
            my = _mm256_blendv_ps(my, _mm256_mul_ps(h, vy), over);
        }
        const __m256 x = _mm256_add_ps(_mm256_loadu_ps(p.x + i), mx);
        const __m256 y = _mm256_add_ps(_mm256_loadu_ps(p.y + i), my);
        _mm256_storeu_ps(p.vx + i, vx);
        _mm256_storeu_ps(p.vy + i, vy);
        _mm256_storeu_ps(p.x + i, x);
        _mm256_storeu_ps(p.y + i, y);
        if (boxes.empty()) continue;
        const __m256 r = _mm256_loadu_ps(p.bound + i);
        // Named for the box side each is compared with: left is the particle's greatest x, held
        // against minX, and right is its least x, held against maxX.
        const __m256 left = _mm256_add_ps(x, r), right = _mm256_sub_ps(x, r);
        const __m256 top = _mm256_add_ps(y, r), bottom = _mm256_sub_ps(y, r);
        const __m256i layers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.layers + i));
        int touching = 0;
        for (const ParticleBox& box : boxes) {
            // The ordered comparisons are false for a NaN, just like the plain < and >, so both
            // loops pick the same particles.
            __m256 apart = _mm256_cmp_ps(left, _mm256_set1_ps(box.minX), _CMP_LT_OQ);
            apart = _mm256_or_ps(apart, _mm256_cmp_ps(right, _mm256_set1_ps(box.maxX), _CMP_GT_OQ));
            apart = _mm256_or_ps(apart, _mm256_cmp_ps(top, _mm256_set1_ps(box.minY), _CMP_LT_OQ));
            apart =
                _mm256_or_ps(apart, _mm256_cmp_ps(bottom, _mm256_set1_ps(box.maxY), _CMP_GT_OQ));
            const __m256i meets =
                _mm256_and_si256(layers, _mm256_set1_epi32(static_cast<int>(box.meets)));
            // The comparison sets all bits of a lane whose layers the box does not meet, so a
            // layer miss counts as being apart.
            apart = _mm256_or_ps(apart, _mm256_castsi256_ps(_mm256_cmpeq_epi32(meets, none)));
            // The mask has one bit per lane, set where apart. A mask of 0xFD inverts to 0x02: lane
            // 1 overlaps this box. The bits gather over all boxes, since Test finds out again
            // which ones they were.
            touching |= ~_mm256_movemask_ps(apart) & 0xFF;
        }
        // Stops once no set bit is left: with touching = 0b00100100 lanes 2 and 5 are tested, and
        // the loop ends after lane 5.
        for (int lane = 0; touching; ++lane, touching >>= 1)
            if (touching & 1) Test(p, i + static_cast<size_t>(lane), boxes, near);
    }
    MovePlain(p, wide, n, step, gravity, boxes, near);
}
#endif
}  // namespace

bool ParticleBodies::WideAvailable() {
#ifdef ORBFLING_WIDE_STEP
    // The processor is asked on the first call, and the static keeps the answer for later ones.
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
#else
    return false;
#endif
}

ParticleBodies::ParticleBodies() : wide_(WideAvailable()) {}

int ParticleBodies::Add(Rigidbody2D& owner, const ParticleState& s) {
    x_.push_back(s.position.x);
    y_.push_back(s.position.y);
    vx_.push_back(s.velocity.x);
    vy_.push_back(s.velocity.y);
    gravityScale_.push_back(s.gravityScale);
    // Holds the place until Keep works out the real factor from the damping in cold_.
    linearKeep_.push_back(1.0f);
    bound_.push_back(s.bound);
    layers_.push_back(s.layers);
    angle_.push_back(s.angle);
    turnRate_.push_back(s.angularVelocity);
    angularKeep_.push_back(1.0f);
    cold_.push_back({s.inverseMass, s.linearDamping, s.angularDamping, s.fixedRotation});
    owners_.push_back(&owner);
    turningAt_.push_back(-1);
    const size_t i = owners_.size() - 1;
    // Both calls index several of the arrays, so they come after the last push. Keep uses the step
    // last taken; before the first step that is 0, which gives factors of 1 until Integrate
    // refreshes them.
    Keep(i);
    Settle(i);
    return size() - 1;
}

void ParticleBodies::Reserve(int bodies) {
    const auto n = static_cast<size_t>(bodies);
    for (auto* v : {&x_, &y_, &vx_, &vy_, &gravityScale_, &linearKeep_, &bound_, &angle_,
                    &turnRate_, &angularKeep_})
        v->reserve(n);
    layers_.reserve(n);
    cold_.reserve(n);
    owners_.reserve(n);
    // A slot is listed at most once, so the turning list never outgrows the number of bodies.
    turning_.reserve(n);
    turningAt_.reserve(n);
}

Rigidbody2D* ParticleBodies::Remove(int slot) {
    const size_t i = At(slot);
    const size_t last = owners_.size() - 1;
    // Out of the turning list first, so the list never names a slot that is gone.
    if (const int at = turningAt_[i]; at >= 0) {
        // The list's last entry takes the freed place. When that entry is slot i itself, the lines
        // below first write its old place back, and the final -1 then clears it.
        const int moved = turning_.back();
        turning_[static_cast<size_t>(at)] = moved;
        turningAt_[static_cast<size_t>(moved)] = at;
        turning_.pop_back();
        turningAt_[i] = -1;
    }
    Rigidbody2D* moved = nullptr;
    if (i != last) {
        x_[i] = x_[last];
        y_[i] = y_[last];
        vx_[i] = vx_[last];
        vy_[i] = vy_[last];
        gravityScale_[i] = gravityScale_[last];
        linearKeep_[i] = linearKeep_[last];
        bound_[i] = bound_[last];
        layers_[i] = layers_[last];
        angle_[i] = angle_[last];
        turnRate_[i] = turnRate_[last];
        angularKeep_[i] = angularKeep_[last];
        cold_[i] = cold_[last];
        owners_[i] = owners_[last];
        turningAt_[i] = turningAt_[last];
        // The moved body keeps its place in the turning list, but the entry there still names its
        // old slot. Removing slot 1 of five bodies moves body 4 into it, so the entry 4 becomes 1.
        if (turningAt_[i] >= 0) turning_[static_cast<size_t>(turningAt_[i])] = slot;
        moved = owners_[i];
    }
    for (auto* a : {&x_, &y_, &vx_, &vy_, &gravityScale_, &linearKeep_, &bound_, &angle_,
                    &turnRate_, &angularKeep_})
        a->pop_back();
    layers_.pop_back();
    cold_.pop_back();
    owners_.pop_back();
    turningAt_.pop_back();
    return moved;
}

void ParticleBodies::SetPosition(int slot, glm::vec2 position) {
    x_[At(slot)] = position.x;
    y_[At(slot)] = position.y;
}

void ParticleBodies::SetVelocity(int slot, glm::vec2 velocity) {
    vx_[At(slot)] = velocity.x;
    vy_[At(slot)] = velocity.y;
}

void ParticleBodies::SetAngle(int slot, float angle) {
    angle_[At(slot)] = angle;
    // The angle has no say in whether the body turns; this call matters only for a -0 angle, which
    // Settle may turn into +0.
    Settle(At(slot));
}

void ParticleBodies::SetAngularVelocity(int slot, float angularVelocity) {
    turnRate_[At(slot)] = angularVelocity;
    Settle(At(slot));
}

void ParticleBodies::SetFixedRotation(int slot, bool fixed) {
    cold_[At(slot)].fixedRotation = fixed;
    // Cleared before Settle runs, and not restored on unfreezing: the body then stays still until
    // it is given a new rate.
    if (fixed) turnRate_[At(slot)] = 0.0f;
    Settle(At(slot));
}

void ParticleBodies::SetMotion(int slot, float gravityScale, float linearDamping,
                               float angularDamping) {
    const size_t i = At(slot);
    gravityScale_[i] = gravityScale;
    cold_[i].linearDamping = linearDamping;
    cold_[i].angularDamping = angularDamping;
    Keep(i);
}

void ParticleBodies::SetShape(int slot, float bound, uint32_t layers) {
    bound_[At(slot)] = bound;
    layers_[At(slot)] = layers;
}

void ParticleBodies::Keep(size_t i) {
    // A step of 0.02 with damping 0.5 keeps 1 / 1.01, about 0.990, of the velocity; no damping
    // keeps exactly 1. Has to run again whenever the step or a damping changes.
    linearKeep_[i] = 1.0f / (1.0f + keepStep_ * cold_[i].linearDamping);
    angularKeep_[i] = 1.0f / (1.0f + keepStep_ * cold_[i].angularDamping);
}

void ParticleBodies::Settle(size_t i) {
    // The list is touched only when this answer differs from the body's present state, so repeated
    // calls add no duplicates.
    const bool turns = !cold_[i].fixedRotation && turnRate_[i] != 0.0f;
    int& at = turningAt_[i];
    if (turns && at < 0) {
        at = static_cast<int>(turning_.size());
        turning_.push_back(static_cast<int>(i));
    } else if (!turns && at >= 0) {
        // Removes by swapping in the last entry, as Remove does. The -1 is written last because
        // moved may be this very slot.
        const int moved = turning_.back();
        turning_[static_cast<size_t>(at)] = moved;
        turningAt_[static_cast<size_t>(moved)] = at;
        turning_.pop_back();
        at = -1;
    }
    // A still body's step adds a turn of +0 (or -0) to its angle, which changes nothing but a
    // -0 angle under a +0 rate: that one becomes +0, as its next step would make it.
    if (!turns && !cold_[i].fixedRotation && !std::signbit(turnRate_[i]))
        angle_[i] = angle_[i] + 0.0f;
}

void ParticleBodies::Integrate(float step, glm::vec2 gravity, const std::vector<ParticleBox>& boxes,
                               std::vector<ParticleNear>& near) {
    // An exact comparison is enough: with a constant step the factors are worked out once and then
    // reused.
    if (step != keepStep_) {
        keepStep_ = step;
        for (size_t i = 0; i < owners_.size(); ++i) Keep(i);
    }
    const Lanes lanes{
        x_.data(),          y_.data(),     vx_.data(),    vy_.data(), gravityScale_.data(),
        linearKeep_.data(), bound_.data(), layers_.data()};
    const size_t n = owners_.size();
#ifdef ORBFLING_WIDE_STEP
    if (wide_)
        MoveWide(lanes, n, step, gravity, boxes, near);
    else
        MovePlain(lanes, 0, n, step, gravity, boxes, near);
#else
    MovePlain(lanes, 0, n, step, gravity, boxes, near);
#endif
    // The box test uses a reach that holds at any angle, so turning afterwards cannot make the
    // near list wrong.
    Turn(step);
}

void ParticleBodies::Turn(float step) {
    // Only the bodies that turn: the others' angles would not change.
    for (const int slot : turning_) {
        const size_t i = At(slot);
        float w = turnRate_[i] * angularKeep_[i];
        float turn = step * w;
        if (turn * turn > kMaxRotation * kMaxRotation) {
            // With a step of 0.02 and a rate of 100 the turn would be 2 radians; the rate drops to
            // about 78.5 and the turn to about 1.57, keeping its sign.
            w *= kMaxRotation / std::fabs(turn);
            turn = step * w;
        }
        // A rate that reaches zero through damping stays listed until the next Settle, adding
        // turns of zero. The angle is not wrapped, so it can grow past a full turn.
        turnRate_[i] = w;
        angle_[i] += turn;
    }
}
