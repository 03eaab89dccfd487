/*
 * Defines the single BoatPages object, whose entries are empty until filled.
 */
#include "options/BoatPagesShell.h"

BoatPagesServices BoatPages;
