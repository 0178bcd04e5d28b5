#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What a screen reader hears of one window, read through the desktop's accessibility bus as a
# screen reader reads it: every control a user can act on has a name, the window has the role
# given, and each ROLE=NAME given is somewhere in the window.
#   atspi_tree.py PID TITLE WINDOW_ROLES [ROLE=NAME...]
# WINDOW_ROLES: the roles the window may have, comma-separated ("frame,window").
# Prints the tree as "role: name" lines indented by depth; exits 1 on a fault, with the faults
# on stderr, and 2 when the window cannot be found in time.
import sys
import time

import pyatspi

# The roles of what a user presses, types into or chooses.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_RADIO_MENU_ITEM,
}
# at-spi2 2.50 and later call a push button "button".
ROLE_NAMES = {'button': 'push button'}
WAIT_SECONDS = 20
MAX_NODES = 5000


def find_window(pid, title):
    until = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < until:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is None or app.get_process_id() != pid:
                    continue
                for window in app:
                    if window is not None and window.name == title:
                        return window
            except Exception:  # an application that went away while being read
                continue
        time.sleep(0.2)
    return None


def walk(node, depth, out):
    if len(out) >= MAX_NODES:
        return
    role = node.getRoleName()
    out.append((depth, ROLE_NAMES.get(role, role), node.name or '', node.getRole() in INTERACTIVE))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    pid, title, window_roles = int(sys.argv[1]), sys.argv[2], sys.argv[3].split(',')
    wanted = [tuple(arg.split('=', 1)) for arg in sys.argv[4:]]
    window = find_window(pid, title)
    if window is None:
        print(f'no window "{title}" of process {pid} on the accessibility bus', file=sys.stderr)
        return 2
    nodes = []
    walk(window, 0, nodes)
    for depth, role, name, _ in nodes:
        print(f'{"  " * depth}{role}: {name}')

    faults = []
    if nodes[0][1] not in window_roles:
        faults.append(f'the window "{title}" is a {nodes[0][1]}, not a {" or ".join(window_roles)}')
    unnamed = [role for _, role, name, acts in nodes if acts and not name.strip()]
    if unnamed:
        faults.append(f'{len(unnamed)} controls without a name: {", ".join(sorted(set(unnamed)))}')
    heard = {(role, name) for _, role, name, _ in nodes}
    for role, name in wanted:
        if (role, name) not in heard:
            faults.append(f'no {role} named "{name}"')
    for fault in faults:
        print(f'{title}: {fault}', file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
