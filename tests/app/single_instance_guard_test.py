"""What another user, or a misbehaving client, can do to the single instance: answer in our
place from a shared folder, answer from a socket of another user, answer without end, hold
hundreds of idle connections, remove the socket. None of it keeps Spotlark from starting or a
later launch from reaching it; a folder that is not private is refused with the reason."""

import os
import resource
import socket
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import PANEL, Desktop, Program, close_window, launch_again  # noqa: E402
from app_desktop import wait_for_no_window, wait_for_window, wait_until  # noqa: E402

NOBODY = 65534
IS_ROOT = os.geteuid() == 0

# A listener that accepts every connection and answers each with `reply`, forever when
# `endless` is set; it prints "ready" once it listens.
LISTENER = r"""
import os, socket, sys
path, reply, endless = sys.argv[1], sys.argv[2].encode(), sys.argv[3] == "1"
server = socket.socket(socket.AF_UNIX)
server.bind(path)
os.chmod(path, 0o777)
server.listen(50)
print("ready", flush=True)
while True:
    client, _ = server.accept()
    try:
        client.recv(64)
        while True:
            client.sendall(reply)
            if not endless:
                break
    except OSError:
        pass
"""


def start_listener(desktop, path, reply="ok\n", endless=False, user=None):
    process = desktop.spawn(["/usr/bin/python3", "-c", LISTENER, path, reply,
                             "1" if endless else "0"], user=user, stdout=subprocess.PIPE)
    assert process.stdout.readline().strip() == b"ready"
    return process


def another_users_listener(desktop, destination):
    """A socket another user listens on, put at `destination` (as only root could)."""
    shared = tempfile.mkdtemp(dir=desktop.tmp)
    os.chmod(shared, 0o1777)
    path = os.path.join(shared, "s")
    start_listener(desktop, path, user=NOBODY)
    os.rename(path, destination)


def spawn_and_wait(desktop, program):
    """Starts the program and returns (exit status, standard error) once it ends."""
    process = desktop.spawn([program.binary], env=program.env, stderr=subprocess.PIPE)
    _, errors = process.communicate(timeout=30)
    return process.returncode, errors.decode()


def check_runs_and_answers(program):
    """The program started (it wrote its settings) and a later launch reaches it."""
    assert program.process.poll() is None, "the program runs"
    wait_for_window(program, PANEL)
    close_window(program, PANEL)
    wait_for_no_window(program, PANEL)
    assert launch_again(program) == 0
    wait_for_window(program, PANEL)
    assert program.process.poll() is None


def no_runtime_directory(desktop, binary):
    # The shared temporary folder, as any user can write to it: another user listens where a
    # program without a runtime directory used to look, and took the runtime folder's name.
    shared = os.path.join(desktop.tmp, "shared-tmp")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    home = os.path.join(desktop.tmp, "home")
    os.mkdir(home, 0o700)
    if IS_ROOT:
        taken = os.path.join(shared, "runtime-root")
        os.mkdir(taken, 0o700)
        os.chown(taken, NOBODY, NOBODY)
    start_listener(desktop, os.path.join(shared, "spotlark.socket"),
                   user=NOBODY if IS_ROOT else None)

    program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
    del program.env["XDG_RUNTIME_DIR"]
    program.env.pop("XDG_CACHE_HOME", None)
    program.env.update(TMPDIR=shared, HOME=home)
    program.start()
    check_runs_and_answers(program)
    folders = [os.path.join(home, ".cache", "spotlark", name)
               for name in os.listdir(os.path.join(home, ".cache", "spotlark"))]
    assert len(folders) == 1, folders
    status = os.lstat(folders[0])
    assert stat.S_ISDIR(status.st_mode) and stat.S_IMODE(status.st_mode) == 0o700, status
    assert "spotlark.socket" in os.listdir(folders[0])
    assert program.terminate() == 0


def folders_that_are_not_private(desktop, binary):
    program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
    cases = [(0o755, None, "open to other users")]
    if IS_ROOT:
        cases.append((0o700, NOBODY, "belongs to another user"))
    for mode, owner, reason in cases:
        folder = tempfile.mkdtemp(dir=desktop.tmp)
        os.chmod(folder, mode)
        if owner is not None:
            os.chown(folder, owner, owner)
        program.env["XDG_RUNTIME_DIR"] = folder
        status, errors = spawn_and_wait(desktop, program)
        assert status == 1, (mode, owner, status, errors)
        assert reason in errors and folder in errors, errors
        assert os.listdir(folder) == [], os.listdir(folder)
    # A link in place of the folder is not the folder.
    link = os.path.join(desktop.tmp, "runtime-link")
    os.symlink(tempfile.mkdtemp(dir=desktop.tmp), link)
    program.env["XDG_RUNTIME_DIR"] = link
    status, errors = spawn_and_wait(desktop, program)
    assert status == 1 and "is not a folder" in errors, (status, errors)


def answers_that_are_not_spotlark(desktop, binary):
    # A client of this user that answers without end, and (as root can place it) a socket
    # another user listens on: neither is taken for a running Spotlark.
    cases = [lambda path: start_listener(desktop, path, reply="o", endless=True)]
    if IS_ROOT:
        cases.append(lambda path: another_users_listener(desktop, path))
    for place_listener in cases:
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        runtime = tempfile.mkdtemp(dir=desktop.tmp)
        program.env["XDG_RUNTIME_DIR"] = runtime
        place_listener(os.path.join(runtime, "spotlark.socket"))
        program.start()
        check_runs_and_answers(program)
        assert program.terminate() == 0


def idle_clients_and_a_removed_socket(desktop, binary):
    program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
    program.start()
    wait_for_window(program, PANEL)
    # Far fewer descriptors than idle clients, as a tight limit or a busy process has.
    open_now = len(os.listdir(f"/proc/{program.process.pid}/fd"))
    resource.prlimit(program.process.pid, resource.RLIMIT_NOFILE,
                     (open_now + 100, open_now + 100))
    socket_path = os.path.join(program.env["XDG_RUNTIME_DIR"], "spotlark.socket")
    idle = []
    for _ in range(300):
        client = socket.socket(socket.AF_UNIX)
        client.setblocking(False)
        try:
            client.connect(socket_path)
        except BlockingIOError:
            pass  # the backlog is full; the connection completes when it drains
        except OSError:
            client.close()
            continue
        idle.append(client)
    # A few at a time, never all of them: the program keeps descriptors to spare.
    descriptors = []
    for _ in range(20):
        descriptors.append(len(os.listdir(f"/proc/{program.process.pid}/fd")))
        time.sleep(0.05)
    assert max(descriptors) < open_now + 50, (open_now, descriptors)
    time.sleep(2)
    close_window(program, PANEL)
    wait_for_no_window(program, PANEL)
    assert launch_again(program) == 0, "a launch reaches it behind hundreds of idle clients"
    wait_for_window(program, PANEL)
    for client in idle:
        client.close()

    # Whoever removed the socket, the running instance listens again.
    os.unlink(socket_path)
    wait_until(lambda: os.path.exists(socket_path), 20, "the socket to come back")
    close_window(program, PANEL)
    wait_for_no_window(program, PANEL)
    assert launch_again(program) == 0, "a launch reaches it after its socket was removed"
    wait_for_window(program, PANEL)
    assert program.terminate() == 0


def main(binary):
    for case in [no_runtime_directory, folders_that_are_not_private,
                 answers_that_are_not_spotlark, idle_clients_and_a_removed_socket]:
        with Desktop() as desktop:
            # Another user's processes must reach the shared folders made inside.
            os.chmod(desktop.tmp, 0o711)
            desktop.start_xvfb()
            case(desktop, binary)
            print(f"{case.__name__}: passed", flush=True)
    if not IS_ROOT:
        print("(the cases with another user's folder and socket need root and were left out)")
    print("single instance guard test passed")


if __name__ == "__main__":
    main(sys.argv[1])
