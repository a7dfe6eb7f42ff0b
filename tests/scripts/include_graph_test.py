#!/usr/bin/env python3
"""The include graph of the sources: no two of the library's files include each other in a
circle, no include climbs out of its folder with '..', and no host (tools/, python/,
postgres/) reaches a header of src/. The layer order itself is the build's to enforce.
    include_graph_test.py SOURCE_DIR"""
import os
import re
import sys

root = sys.argv[1]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
faults = []


def sources(top):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if name.endswith((".h", ".hpp", ".c", ".cpp", ".in")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    yield os.path.relpath(path, root), INCLUDE.findall(f.read())


library = dict(sources("src"))
for path, includes in library.items():
    for inc in includes:
        if ".." in inc.split("/"):
            faults.append(f"{path}: includes \"{inc}\" through '..'")

# Each quoted include of the library by the file it names (src/NAME, or beside the file).
graph = {}
for path, includes in library.items():
    here = os.path.dirname(path)
    graph[path] = []
    for inc in includes:
        beside = os.path.normpath(os.path.join(here, inc))
        found = beside if beside in library else os.path.join("src", inc)
        if found in library:
            graph[path].append(found)

state, stack = {}, []


def visit(node):
    state[node] = "open"
    stack.append(node)
    for nxt in graph[node]:
        if state.get(nxt) == "open":
            faults.append("circle: " + " -> ".join(stack[stack.index(nxt):] + [nxt]))
        elif nxt not in state:
            visit(nxt)
    stack.pop()
    state[node] = "done"


for node in sorted(graph):
    if node not in state:
        visit(node)

layers = {d for d in os.listdir(os.path.join(root, "src")) if os.path.isdir(os.path.join(root, "src", d))}
for host in ("tools", "python", "postgres"):
    for path, includes in sources(host):
        for inc in includes:
            resolved = os.path.normpath(os.path.join(os.path.dirname(path), inc))
            if inc.split("/")[0] in layers and not os.path.exists(os.path.join(root, resolved)):
                faults.append(f"{path}: includes the library's own \"{inc}\"")
            elif resolved.startswith("src" + os.sep) or ".." in inc.split("/"):
                faults.append(f"{path}: includes \"{inc}\" from outside its folder")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
