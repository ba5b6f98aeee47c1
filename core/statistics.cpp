/*
 * Defines the three shared draw counters, each starting at zero.
 */
#include "statistics.h"

int drawPrimitiveCount = 0;
int vertexCount = 0;
int triangleCount = 0;
