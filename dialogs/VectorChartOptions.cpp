/*
 * Turns a display category letter into the states of the option boxes.
 */
#include "dialogs/VectorChartOptions.h"

VectorChartOptionStates VectorChartOptionsFor(int category)
{
    if (category == 'D')
        return {false, false, false};
    if (category == 'S')
        return {true, false, false};
    return {true, true, true};
}
