// The gcode-toolpath peer of the speed comparison: reads a program and keeps its path as the
// CNCjs visualizer does, one vertex object per point, arcs cut into 5-degree chords.
//
//   node toolpath_peer.js FILE      (gcode-toolpath resolved through NODE_PATH)
'use strict';

const Toolpath = require('gcode-toolpath');

const kChordDegrees = 5;
const cVertices = [];

function AddPoint(sPoint) {
    cVertices.push({ x: sPoint.x, y: sPoint.y, z: sPoint.z });
}

// The plane's two in-plane axes and its axial one.
function PlaneAxes(sPlane) {
    if (sPlane === 'G18') return ['z', 'x', 'y'];
    if (sPlane === 'G19') return ['y', 'z', 'x'];
    return ['x', 'y', 'z'];
}

function AddArc(sModal, sStart, sEnd, sCentre) {
    const [s1, s2, sAxial] = PlaneAxes(sModal.plane);
    const dRadius = Math.hypot(sStart[s1] - sCentre[s1], sStart[s2] - sCentre[s2]);
    const dFrom = Math.atan2(sStart[s2] - sCentre[s2], sStart[s1] - sCentre[s1]);
    let dTo = Math.atan2(sEnd[s2] - sCentre[s2], sEnd[s1] - sCentre[s1]);
    const bClockwise = sModal.motion === 'G2';
    if (bClockwise && dTo >= dFrom) dTo -= 2 * Math.PI;
    if (!bClockwise && dTo <= dFrom) dTo += 2 * Math.PI;
    const dSweep = Math.abs(dTo - dFrom) * 180 / Math.PI;
    const iChords = Math.max(1, Math.floor(dSweep / kChordDegrees) + 1);
    for (let iPoint = 1; iPoint <= iChords; ++iPoint) {
        const dShare = iPoint / iChords;
        const dAngle = dFrom + (dTo - dFrom) * dShare;
        const sPoint = {};
        sPoint[s1] = sCentre[s1] + dRadius * Math.cos(dAngle);
        sPoint[s2] = sCentre[s2] + dRadius * Math.sin(dAngle);
        sPoint[sAxial] = sStart[sAxial] + (sEnd[sAxial] - sStart[sAxial]) * dShare;
        AddPoint(sPoint);
    }
}

const cToolpath = new Toolpath({
    addLine: (sModal, sStart, sEnd) => AddPoint(sEnd),
    addArcCurve: AddArc,
});
const cLines = cToolpath.loadFromFileSync(process.argv[2]);
process.stdout.write(`${cLines.length} lines, ${cVertices.length} points\n`);
