/*
 * Defines the one shared service table, whose entries start empty.
 */
#include "options/ForecastShell.h"

ForecastShellServices ForecastShell;
