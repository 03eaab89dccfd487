// Exports of the chart library. The functions land with the library's
// reader; until then the program finds none and offers no Plexa charts.
