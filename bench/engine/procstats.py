"""What the kernel knows about a running process: CPU time, wake-ups, memory."""

import glob
import os
import time


def cpu_seconds(pid):
    """CPU time of every thread of `pid`, living or exited, in seconds.

    Read from the kernel's per-process CPU clock: the same total as utime + stime in
    /proc/PID/stat, but in nanoseconds instead of 10 ms clock ticks, which matters for a
    figure near 0.1 % of a core measured over 10 s.
    """
    process_cpu_clock = ((~pid) << 3) | 2  # MAKE_PROCESS_CPUCLOCK(pid, CPUCLOCK_SCHED)
    return time.clock_gettime_ns(process_cpu_clock) / 1e9


def status_fields(path):
    with open(path) as status:
        return dict(line.split(':', 1) for line in status if ':' in line)


def voluntary_switches(pid, thread_name_prefix=''):
    """Sum over the threads (those whose name starts with `thread_name_prefix`) of how often
    each went to sleep: each sleep ends in a wake-up."""
    total = 0
    for task in glob.glob(f'/proc/{pid}/task/*'):
        try:
            if thread_name_prefix:
                with open(f'{task}/comm') as comm:
                    if not comm.read().startswith(thread_name_prefix):
                        continue
            total += int(status_fields(f'{task}/status')['voluntary_ctxt_switches'])
        except FileNotFoundError:
            pass  # the thread ended between listing and reading
    return total


def memory_megabytes(pid):
    """VmRSS and VmHWM in MB (10^6 bytes)."""
    fields = status_fields(f'/proc/{pid}/status')
    kilobytes = {name: int(fields[name].split()[0]) for name in ('VmRSS', 'VmHWM')}
    return {name: value * 1024 / 1e6 for name, value in kilobytes.items()}


class Snapshot:
    """CPU of several processes and wake-ups of some of them, at one instant, to diff later."""

    def __init__(self, cpu_pids, *wakeup_pids):
        self.wall = time.monotonic()
        self.cpu = {pid: cpu_seconds(pid) for pid in cpu_pids}
        self.wakeup_pids = wakeup_pids
        self.wakeups = {pid: voluntary_switches(pid) for pid in wakeup_pids}

    def cpu_percent_since(self, earlier, pid):
        return 100.0 * (self.cpu[pid] - earlier.cpu[pid]) / (self.wall - earlier.wall)

    def wakeups_per_second_since(self, earlier, pid=None):
        """Of `pid`, by default of the first process whose wake-ups were counted."""
        pid = self.wakeup_pids[0] if pid is None else pid
        return (self.wakeups[pid] - earlier.wakeups[pid]) / (self.wall - earlier.wall)


class MachineLoad:
    """How busy all CPUs were between construction and `busy_percent`, whoever kept them busy."""

    def __init__(self):
        self.start = self._counters()

    @staticmethod
    def _counters():
        with open('/proc/stat') as stat:
            ticks = [int(field) for field in stat.readline().split()[1:]]
        idle = ticks[3] + ticks[4]  # idle and iowait
        return sum(ticks) - idle, sum(ticks)

    def busy_percent(self):
        busy, total = self._counters()
        return 100.0 * (busy - self.start[0]) / max(1, total - self.start[1])


def machine_facts():
    with open('/proc/cpuinfo') as cpuinfo:
        models = [line.split(':', 1)[1].strip() for line in cpuinfo if line.startswith('model name')]
    with open('/proc/loadavg') as loadavg:
        load = ' '.join(loadavg.read().split()[:3])
    return {
        'cpus': os.cpu_count(),
        'model': models[0] if models else 'unknown',
        'kernel': os.uname().release,
        'load': load,
    }
