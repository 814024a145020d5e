"""The chord-length cubic spline of the spline cut, computed independently with numpy and scipy.

Reads curves from the file named by the first argument:
    curve <type> <n>       type 0 open spline, 1 closed spline, 2 polyline
    <x> <y> <z>            n given points
    at <m>
    <s>                    m parameters
and prints, for each parameter of each curve, the point and the first derivatives by s:
    <x> <y> <z> <dx> <dy> <dz>
The points pass through single precision first, as the curve takes them; points within 0.00001
of the previous point kept are dropped; an open curve of two points gets their midpoint; the
ends are clamped to the slopes of fitted parabolas. Exit status 2 when numpy or scipy is missing.
"""
import sys

try:
    import numpy as np
    from scipy.interpolate import CubicSpline
except ImportError:
    sys.exit(2)


def kept_points(points):
    kept = []
    for point in points:
        point = np.asarray(point, dtype=np.float32).astype(np.float64)
        if not kept or np.linalg.norm(point - kept[-1]) > 0.00001:
            kept.append(point)
    return np.array(kept)


def parabola_slope(s, v, at):
    return np.polyval(np.polyder(np.polyfit(s, v, 2)), at)


def evaluate(curve_type, points, parameters):
    kept = kept_points(points)
    s = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(kept, axis=0), axis=1))])
    if curve_type == 0 and len(kept) == 2:
        kept = np.array([kept[0], (kept[0] + kept[1]) / 2, kept[1]])
        s = np.array([0.0, s[1] / 2, s[1]])
    parameters = np.asarray(parameters)
    if curve_type == 2:
        rows = []
        for at in parameters:
            segment = min(max(np.searchsorted(s, at, side="right") - 1, 0), len(s) - 2)
            direction = (kept[segment + 1] - kept[segment]) / (s[segment + 1] - s[segment])
            rows.append(np.concatenate([kept[segment] + direction * (at - s[segment]), direction]))
        return np.array(rows)
    columns = []
    derivatives = []
    for axis in range(3):
        v = kept[:, axis]
        if curve_type == 0:
            start = parabola_slope(s[:3], v[:3], s[0])
            end = parabola_slope(s[-3:], v[-3:], s[-1])
        else:
            start = parabola_slope([s[-2] - s[-1], s[0], s[1]], [v[-2], v[0], v[1]], s[0])
            end = start
        spline = CubicSpline(s, v, bc_type=((1, start), (1, end)), extrapolate=True)
        columns.append(spline(parameters))
        derivatives.append(spline(parameters, 1))
    return np.column_stack(columns + derivatives)


def main():
    with open(sys.argv[1]) as source:
        words = source.read().split()
    position = 0

    def take():
        nonlocal position
        position += 1
        return words[position - 1]

    while position < len(words):
        assert take() == "curve"
        curve_type = int(take())
        points = [[float(take()) for _ in range(3)] for _ in range(int(take()))]
        assert take() == "at"
        parameters = [float(take()) for _ in range(int(take()))]
        for row in evaluate(curve_type, points, parameters):
            print(" ".join(f"{value:.17g}" for value in row))


main()
