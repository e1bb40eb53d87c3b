#!/usr/bin/env python3
"""Where a build's time went, from ninja's log of it (<build>/.ninja_log, or
the copy KV_CI_LOGS=FOLDER scripts/ci-time.sh keeps): the seconds of each kind
of step (library and test files, benchmarks, links), how many steps ran at once
in each stretch of the build, and the steps that ended last.
Usage: scripts/ninja-log-summary.py LOG [seconds a stretch, 20 by default]"""
import collections
import sys


def kind(output):
    if output.startswith('bench/link_check/'):
        return 'benchmark rename'  # an object copied with its main renamed (logs of builds before the batches)
    if output.startswith('bench/'):
        return 'benchmark compile' if output.endswith('.o') or output.endswith('.gch') else 'benchmark link'
    if output.endswith('.gch'):
        return 'precompiled header'
    if '_tests.dir/' in output:
        return 'test compile'
    if output.endswith('_tests'):
        return 'test link'
    if output.endswith('.a'):
        return 'archive'
    if output.endswith('.o'):
        return 'library compile'
    return 'other'


def main():
    steps = {}
    for line in open(sys.argv[1]):
        if line.startswith('#'):
            continue
        start, end, _, output, _ = line.rstrip('\n').split('\t')
        steps[output] = (int(start) / 1000, int(end) / 1000)  # a later build's line wins
    # A step whose output CMake names by its absolute path is logged under both names.
    for output in [o for o in steps if o.startswith('/')]:
        if any(o != output and output.endswith('/' + o) and steps[o] == steps[output] for o in steps):
            del steps[output]
    stretch = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    seconds = collections.Counter()
    count = collections.Counter()
    for output, (start, end) in steps.items():
        seconds[kind(output)] += end - start
        count[kind(output)] += 1
    last = max(end for _, end in steps.values())
    print(f'{len(steps)} steps, {last:.0f} s from first to last, {sum(seconds.values()):.0f} s of steps')
    for k, s in seconds.most_common():
        print(f'  {k:20} {count[k]:4} steps {s:8.0f} s')
    print(f'steps running at once, per {stretch:.0f} s:')
    t = 0.0
    while t < last:
        busy = sum(max(0.0, min(end, t + stretch) - max(start, t)) for start, end in steps.values())
        print(f'  {t:5.0f} s  {busy / stretch:5.1f}')
        t += stretch
    print('the last steps to end (start, end, seconds):')
    for output, (start, end) in sorted(steps.items(), key=lambda s: s[1][1])[-12:]:
        print(f'  {start:6.0f} {end:6.0f} {end - start:6.1f}  {output}')


if __name__ == '__main__':
    main()
