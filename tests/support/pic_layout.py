"""Where the parts of a PIC file lie, for the scripts that read or build one.

The sizes are read from the format library's format/pic_layout.h, so that
they are stated once; the places follow from them as DescriptorAt,
DataAreaAt and DescriptorOffset there say.
"""

import pathlib
import re

_LAYOUT = pathlib.Path(__file__).resolve().parents[2] / "format" / "pic_layout.h"


def _constant(name):
    found = re.search(rf"constexpr size_t {name} = (\d+);", _LAYOUT.read_text())
    if not found:
        raise RuntimeError(f"{name} is not in {_LAYOUT}")
    return int(found.group(1))


HEADER_BYTES = _constant("kHeaderBytes")
DESCRIPTOR_BYTES = _constant("kDescriptorBytes")
# Fields of a descriptor, from its start: crc, width, height, size, offset.
FIELD_CRC, FIELD_WIDTH, FIELD_HEIGHT, FIELD_SIZE, FIELD_OFFSET = 0, 2, 4, 6, 8


def descriptor_at(position):
    """File offset of the descriptor of the bitmap at `position`, from 0."""
    return HEADER_BYTES + DESCRIPTOR_BYTES * position


def data_area_at(bitmap_count):
    """File offset of the data area of a file of `bitmap_count` bitmaps."""
    return descriptor_at(bitmap_count)


def offset_field(bitmap_count, position, data_before):
    """The offset field of the bitmap at `position` (from 0), with
    `data_before` bytes of data before its own: from the end of its
    descriptor to its data."""
    return DESCRIPTOR_BYTES * (bitmap_count - position - 1) + data_before
