"""Prints the LINE entities of a DXF file as ezdxf reads them, one per line:
LINE <layer> <x1> <y1> <z1> <x2> <y2> <z2>. Exit status 2 when ezdxf is missing, 1 when the
file does not load."""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(2)

try:
    document = ezdxf.readfile(sys.argv[1])
except Exception as error:  # any failure to load is the finding
    print(f"ERROR {error}")
    sys.exit(1)

for line in document.modelspace().query("LINE"):
    coordinates = [*line.dxf.start, *line.dxf.end]
    print("LINE", line.dxf.layer, " ".join(f"{value:.3f}" for value in coordinates))
