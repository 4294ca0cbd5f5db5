#include "platform/render/ParticleEffect.h"

#include "platform/time/Time.h"

void ParticleEffect::Start() {
    bornAt_ = Time::Current().time();
    seed_ = id().index * 747796405u + id().generation;
}
