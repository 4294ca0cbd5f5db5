/*
 * Joins the live set while enabled; Start fixes the birth time and seed that ForEachParticle works
 * from.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/time/Time.h"

RenderSet<ParticleEffect>& ParticleEffect::LiveSet() {
    static RenderSet<ParticleEffect> live;
    return live;
}

ParticleEffect::~ParticleEffect() { LiveSet().Remove(*this); }

void ParticleEffect::OnEnable() { LiveSet().Add(*this); }

void ParticleEffect::OnDisable() { LiveSet().Remove(*this); }

void ParticleEffect::Start() {
    bornAt_ = Time::Current().time();
    // Index and generation together vary the directions from emitter to emitter.
    seed_ = id().index * 747796405u + id().generation;
    started_ = true;
}
