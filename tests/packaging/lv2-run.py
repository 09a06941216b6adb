#!/usr/bin/env python3
"""Runs an LV2 plug-in's library the way a minimal LV2 host does: the
features the plug-in requires (urid:map, options with the block length,
bounded block length, a worker that is never needed), an empty event input, a stereo test tone through its
audio ports for a second at 48 kHz, and writes the raw float output.

Usage: lv2-run.py LIBRARY BUNDLE_DIR URI OUTPUT.raw
The ports are Quillmoor's: 0-1 audio in, 2-3 audio out, 4 events in,
5 events out, 6 latency out, then the control inputs, left unconnected: the
plug-in keeps its own values there, a new instance's defaults."""

import ctypes as C
import math
import sys

library_path, bundle, uri, output = sys.argv[1:5]
RATE, BLOCK, BLOCKS = 48000.0, 512, 94

urids = {}


@C.CFUNCTYPE(C.c_uint32, C.c_void_p, C.c_char_p)
def map_uri(_handle, text):
    return urids.setdefault(text.decode(), len(urids) + 1)


class Feature(C.Structure):
    _fields_ = [("URI", C.c_char_p), ("data", C.c_void_p)]


class UridMap(C.Structure):
    _fields_ = [("handle", C.c_void_p), ("map", type(map_uri))]


class Option(C.Structure):
    _fields_ = [("context", C.c_int), ("subject", C.c_uint32), ("key", C.c_uint32),
                ("size", C.c_uint32), ("type", C.c_uint32), ("value", C.c_void_p)]


Instantiate = C.CFUNCTYPE(C.c_void_p, C.c_void_p, C.c_double, C.c_char_p, C.POINTER(C.POINTER(Feature)))
ConnectPort = C.CFUNCTYPE(None, C.c_void_p, C.c_uint32, C.c_void_p)
Run = C.CFUNCTYPE(None, C.c_void_p, C.c_uint32)
Handle = C.CFUNCTYPE(None, C.c_void_p)


ScheduleWork = C.CFUNCTYPE(C.c_int, C.c_void_p, C.c_uint32, C.c_void_p)


@ScheduleWork
def schedule_work(_handle, _size, _data):
    return 1  # LV2_WORKER_ERR_UNKNOWN: this host has no worker thread


class WorkerSchedule(C.Structure):
    _fields_ = [("handle", C.c_void_p), ("schedule_work", ScheduleWork)]


class Descriptor(C.Structure):
    _fields_ = [("URI", C.c_char_p), ("instantiate", Instantiate), ("connect_port", ConnectPort),
                ("activate", Handle), ("run", Run), ("deactivate", Handle), ("cleanup", Handle),
                ("extension_data", C.c_void_p)]


library = C.CDLL(library_path)
library.lv2_descriptor.restype = C.POINTER(Descriptor)
library.lv2_descriptor.argtypes = [C.c_uint32]
descriptor = library.lv2_descriptor(0)
if not descriptor or descriptor.contents.URI.decode() != uri:
    sys.exit(f"{library_path} does not describe {uri}")
d = descriptor.contents

urid_map = UridMap(None, map_uri)
block_length = C.c_int32(BLOCK)
int_type = map_uri(None, b"http://lv2plug.in/ns/ext/atom#Int")
options = (Option * 2)(
    Option(0, 0, map_uri(None, b"http://lv2plug.in/ns/ext/buf-size#maxBlockLength"), 4, int_type,
           C.cast(C.pointer(block_length), C.c_void_p)),
    Option(0, 0, 0, 0, 0, None))
worker = WorkerSchedule(None, schedule_work)
features_list = [Feature(b"http://lv2plug.in/ns/ext/urid#map", C.cast(C.pointer(urid_map), C.c_void_p)),
                 Feature(b"http://lv2plug.in/ns/ext/worker#schedule", C.cast(C.pointer(worker), C.c_void_p)),
                 Feature(b"http://lv2plug.in/ns/ext/options#options", C.cast(options, C.c_void_p)),
                 Feature(b"http://lv2plug.in/ns/ext/buf-size#boundedBlockLength", None)]
features = (C.POINTER(Feature) * (len(features_list) + 1))(*[C.pointer(f) for f in features_list], None)

bundle_path = (bundle.rstrip("/") + "/").encode()
handle = d.instantiate(descriptor, RATE, bundle_path, features)
if not handle:
    sys.exit("instantiate failed")

audio = [(C.c_float * BLOCK)() for _ in range(4)]
sequence_type = map_uri(None, b"http://lv2plug.in/ns/ext/atom#Sequence")
chunk_type = map_uri(None, b"http://lv2plug.in/ns/ext/atom#Chunk")
events_in = (C.c_uint32 * 4)(8, sequence_type, 0, 0)   # an empty sequence
events_out = (C.c_uint32 * 1024)()
latency = C.c_float(0)
for port, buffer in enumerate(audio):
    d.connect_port(handle, port, C.cast(buffer, C.c_void_p))
d.connect_port(handle, 4, C.cast(events_in, C.c_void_p))
d.connect_port(handle, 5, C.cast(events_out, C.c_void_p))
d.connect_port(handle, 6, C.cast(C.pointer(latency), C.c_void_p))
d.activate(handle)

rendered = bytearray()
peak = 0.0
for block in range(BLOCKS):
    for i in range(BLOCK):
        n = block * BLOCK + i
        audio[0][i] = 0.5 * math.sin(2 * math.pi * 220 * n / RATE)
        audio[1][i] = 0.5 * math.sin(2 * math.pi * 331 * n / RATE)
    events_out[0], events_out[1] = 4088, chunk_type
    d.run(handle, BLOCK)
    for channel in (2, 3):
        rendered += bytes(audio[channel])
        peak = max(peak, max(abs(x) for x in audio[channel]))

d.deactivate(handle)
d.cleanup(handle)
if not (0.01 < peak < 10.0):
    sys.exit(f"output peak {peak}: silent or broken")
with open(output, "wb") as f:
    f.write(rendered)
print(f"{BLOCKS * BLOCK} frames, peak {peak:.3f}")
