// Failures on purpose: the nth check of one point, or the nth check of any point.
#include "platform/headless/headless_internal.h"

bool DevFault(FaultPoint point) {
    if (point < 0 || point >= FAULT_COUNT) return false;
    int count = ++Headless.checks[point];
    int total = ++Headless.totalChecks;
    int at = Headless.failAt[point];
    bool fail = at > 0 && (count == at || (Headless.failAlways[point] && count > at));
    if (Headless.failAnyAt > 0 && total == Headless.failAnyAt) fail = true;
    return fail;
}

void HeadlessFailAt(FaultPoint point, int nth, bool always) {
    if (point < 0 || point >= FAULT_COUNT) return;
    // Counted from now: 1 is the next check of the point.
    Headless.failAt[point] = nth > 0 ? Headless.checks[point] + nth : 0;
    Headless.failAlways[point] = nth > 0 && always;
}

void HeadlessFailAnyAt(int nth) { Headless.failAnyAt = nth > 0 ? Headless.totalChecks + nth : 0; }

int HeadlessFaultChecks() { return Headless.totalChecks; }
