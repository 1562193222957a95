/*
 * Counts the bumps reported through Choque, which it exposes as an op.
 */
#include "enemies/basic_ai.h"

void BasicAI::describe(eng::TypeBuilder<BasicAI>& t) { t.op("Choque", &BasicAI::Choque); }

void BasicAI::Choque() { ++choques; }
