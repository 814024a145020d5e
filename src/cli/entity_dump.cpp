#include "entity_dump.h"

#include "cam/drilled_holes.h"
#include "cam/entity_manager.h"
#include "cam/manual_code.h"
#include "cam/mill_speed_feed.h"
#include "cam/milled_hole.h"
#include "cam/pocket.h"
#include "cam/spline_cut.h"
#include "cam/tool_change.h"
#include "engine/controller_rules.h"
#include "generators/engraving.h"
#include "generators/header_generator.h"
#include "generators/hpgl_settings.h"
#include "result_format.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

using TJson = nlohmann::ordered_json;

// The fields of a record, or null when it cannot be read.
using FRecordFields = TJson (*)(TByteStream& cRecord);

TJson HeaderFields(TByteStream& cRecord) {
    SetUpStruct sSetUp;
    if (!ReadHeaderRecord(cRecord, sSetUp))
        return nullptr;
    return {{"program_number", sSetUp.iProgramNumber},
            {"program_description", Latin1ToUtf8(sSetUp.sDescription)},
            {"tool_number_to_load", sSetUp.iTool},
            {"spindle_speed", sSetUp.iSpindleSpeed},
            {"feed_rate", sSetUp.iFeedRate},
            {"contouring_plane", PlaneText(sSetUp.iPlane)},
            {"safe_z", sSetUp.dSafeZ},
            {"starting_point_x", sSetUp.dX},
            {"starting_point_y", sSetUp.dY},
            {"starting_point_z", sSetUp.dZ},
            {"starting_point_b", sSetUp.dB}};
}

TJson ToolChangeFields(const TCAMToolChange& cTool) {
    return {{"tool_number", cTool.iToolNumber},
            {"diameter", cTool.dDiameter},
            {"tip_angle", cTool.dTipAngle},
            {"cut_length", cTool.dCutLength},
            {"safe_z", cTool.dSafeZ},
            {"move_feed", cTool.iMoveFeed},
            {"diameter_compensation_register", cTool.iDiamCompRegister},
            {"length_compensation_register", cTool.iLengthCompRegister},
            {"length_compensation_on", cTool.bLengthCompOn},
            {"diameter_compensation_setting", cTool.iDiamComp},
            {"tool_type", Latin1ToUtf8(cTool.sToolType)}};
}

TJson SpeedFeedFields(const TCAMMillSpeedFeed& cSpeedFeed) {
    const auto fnSelected = [](const SStringList& cList) {
        return Latin1ToUtf8(cList.CurrentText().value_or(""));
    };
    return {{"diameter", cSpeedFeed.dDiameter},
            {"tool_type", cSpeedFeed.iToolType},
            {"cutting_edges", cSpeedFeed.iCuttingEdges},
            {"max_spindle_speed", cSpeedFeed.iMaxSpindleSpeed},
            {"feed_factor", cSpeedFeed.dFeedFactor},
            {"speed_factor", cSpeedFeed.dSpeedFactor},
            {"tool_material", fnSelected(cSpeedFeed.cToolMaterials)},
            {"job_material", fnSelected(cSpeedFeed.cJobMaterials)}};
}

TJson PocketFields(const TCAMPocket& cPocket) {
    return {{"x1", cPocket.dX1},
            {"y1", cPocket.dY1},
            {"z1", cPocket.dZ1},
            {"x2", cPocket.dX2},
            {"y2", cPocket.dY2},
            {"z2", cPocket.dZ2},
            {"corner_radius", cPocket.dCornerRadius},
            {"step_down", cPocket.dStepDown},
            {"step_over", cPocket.dStepOver},
            {"ramp_down_angle", cPocket.dRampDownAngle},
            {"last_cut_step_over", cPocket.dLastCutStepOver},
            {"climb_milling", cPocket.bClimbMilling},
            {"cutter_diameter", cPocket.dCutterDiameter},
            {"z_traverse", cPocket.dZTraverse},
            {"tool_number", cPocket.iToolNumber},
            {"spindle_speed", cPocket.iSpindleSpeed},
            {"down_feed", cPocket.iDownFeed},
            {"across_feed", cPocket.iAcrossFeed}};
}

// The drill's fields, which both kinds of drilled holes end with.
void AddDrillFields(TJson& cFields, const TCAMDrilledHoles& cHoles) {
    cFields["step_down"] = cHoles.dStepDown;
    cFields["drill_diameter"] = cHoles.dDrillDiameter;
    cFields["tip_angle"] = cHoles.dTipAngle;
    cFields["z_traverse"] = cHoles.dZTraverse;
    cFields["tool_number"] = cHoles.iToolNumber;
    cFields["spindle_speed"] = cHoles.iSpindleSpeed;
    cFields["down_feed"] = cHoles.iDownFeed;
}

TJson HoleArrayFields(const TCAMHoleDrilled& cArray) {
    TJson cFields = {{"first_holes_x", cArray.cFirstX},
                     {"first_holes_y", cArray.cFirstY},
                     {"z1", cArray.dZ1},
                     {"z2", cArray.dZ2},
                     {"column_spacing", cArray.dColumnSpacing},
                     {"row_spacing", cArray.dRowSpacing},
                     {"columns", cArray.iColumns},
                     {"rows", cArray.iRows}};
    AddDrillFields(cFields, cArray);
    return cFields;
}

TJson HolesOnPCDFields(const TCAMHoleDrilledPCD& cPCD) {
    TJson cFields = {{"xc", cPCD.dXC},
                     {"yc", cPCD.dYC},
                     {"z1", cPCD.dZ1},
                     {"z2", cPCD.dZ2},
                     {"pitch_circle_diameter", cPCD.dPCD},
                     {"start_angle", cPCD.dStartAngle},
                     {"number_of_holes", cPCD.iNumberOfHoles}};
    AddDrillFields(cFields, cPCD);
    return cFields;
}

TJson MilledHoleFields(const TCAMHoleMilled& cHole) {
    return {{"x1", cHole.dX1},
            {"y1", cHole.dY1},
            {"x2", cHole.dX2},
            {"y2", cHole.dY2},
            {"z1", cHole.dZ1},
            {"z2", cHole.dZ2},
            {"hole_diameter", cHole.dHoleDiameter},
            {"round", cHole.bRound},
            {"side_step", cHole.dSideStep},
            {"step_down", cHole.dStepDown},
            {"climb_milling", cHole.bClimbMilling},
            {"cutter_diameter", cHole.dCutterDiameter},
            {"z_traverse", cHole.dZTraverse},
            {"tool_number", cHole.iToolNumber},
            {"spindle_speed", cHole.iSpindleSpeed},
            {"down_feed", cHole.iDownFeed},
            {"across_feed", cHole.iAcrossFeed}};
}

TJson SplineCutFields(const SCAMSplineCut& cCut) {
    return {{"cutter_diameter", cCut.dCutterDiameter},
            {"side_step", cCut.dSideStep},
            {"step_down", cCut.dStepDown},
            {"z_traverse", cCut.dZTraverse},
            {"material_z", cCut.dMaterialZ},
            {"final_z", cCut.dFinalZ},
            {"climb_milling", cCut.bClimbMilling},
            {"tool_number", cCut.iToolNumber},
            {"spindle_speed", cCut.iSpindleSpeed},
            {"down_feed", cCut.iDownFeed},
            {"across_feed", cCut.iAcrossFeed},
            {"points_x", cCut.cPointX},
            {"points_y", cCut.cPointY},
            {"start_point", cCut.iStartPoint},
            {"end_point", cCut.iEndPoint},
            {"reverse", cCut.bReverse},
            {"open_curve", cCut.bOpenCurve},
            {"gouge_check", cCut.bGougeCheck},
            {"chord_step", cCut.dChordStep}};
}

TJson ManualCodeFields(const SCAMManualCode& cCode) {
    TJson cLines = TJson::array();
    for (std::uint32_t i = 0; i < cCode.cCodeLines.Count(); ++i)
        cLines.push_back(Latin1ToUtf8(*cCode.cCodeLines.Get(i)));
    return {{"cutter_diameter", cCode.dCutterDiameter},
            {"step_down", cCode.dStepDown},
            {"z_traverse", cCode.dZTraverse},
            {"material_z", cCode.dMaterialZ},
            {"final_z", cCode.dFinalZ},
            {"tool_number", cCode.iToolNumber},
            {"spindle_speed", cCode.iSpindleSpeed},
            {"down_feed", cCode.iDownFeed},
            {"across_feed", cCode.iAcrossFeed},
            {"code_lines", cLines},
            {"add_down_step", cCode.bAddDownStep},
            {"add_moves_to_start", cCode.bAddMovesToStart},
            {"x_start", cCode.dXStart},
            {"y_start", cCode.dYStart}};
}

TJson EngravingFields(TByteStream& cRecord) {
    TCAMEngraving cEngraving;
    if (!cEngraving.ReadFromStream(cRecord))
        return nullptr;
    TJson cLines = TJson::array();
    for (const EngraveLine& sLine : cEngraving.cLines)
        cLines.push_back({{"text", Latin1ToUtf8(sLine.Text)},
                          {"x_ref", sLine.XRef},
                          {"y_ref", sLine.YRef},
                          {"b_ref", sLine.BRef},
                          {"angle", sLine.Angle},
                          {"size", sLine.Size},
                          {"justification", sLine.Justification},
                          {"z_cutting", sLine.ZCutting},
                          {"z_traverse", sLine.ZTraverse},
                          {"tool_number", sLine.Tool},
                          {"spindle_speed", sLine.SpindleSpeed},
                          {"number", sLine.Number}});
    return {{"EntityName", Latin1ToUtf8(cEngraving.EntityName)}, {"lines", cLines}};
}

TJson HPGLImportFields(TByteStream& cRecord) {
    SHPGLSettings sSettings;
    if (ReadHPGLSettings(cRecord, sSettings).eResult != EHPGLSettingsRead::Whole)
        return nullptr;
    TJson cCuts = TJson::array();
    for (const HPGLCutStruct& sCut : sSettings.cCuts)
        cCuts.push_back({{"pen", sCut.iPen},
                         {"reverse", sCut.bReverse},
                         {"z_traverse", sCut.dZTravers},
                         {"z_initially", sCut.dZInitially},
                         {"z_step_down", sCut.dZStepDown},
                         {"z_finally", sCut.dZFinally},
                         {"tool_number", sCut.iTool},
                         {"length_compensation_register", sCut.iLengthCompReg},
                         {"spindle_speed", sCut.iSpindleSpeed},
                         {"feed_traverse", sCut.iFeedTraverse},
                         {"feed_down", sCut.iFeedDown},
                         {"sequence_number", sCut.iSequence}});
    return {{"hpgl_file", Latin1ToUtf8(sSettings.sHPGLFile)},
            {"x_offset", sSettings.iXOffset / 1000.0},
            {"y_offset", sSettings.iYOffset / 1000.0},
            {"rotation", sSettings.dRotation},
            {"x_offset_after", sSettings.iXOffsetAfter / 1000.0},
            {"y_offset_after", sSettings.iYOffsetAfter / 1000.0},
            {"cuts", cCuts}};
}

// An entity's record: its version and name, then the fields fnOwn gives of the entity read.
template <class TEntity, TJson (*fnOwn)(const TEntity&)>
TJson EntityFields(TByteStream& cRecord) {
    TEntity cEntity;
    if (!cEntity.ReadFromStream(cRecord))
        return nullptr;
    TJson cFields = {{"StreamVersion", cEntity.StreamVersion},
                     {"EntityName", Latin1ToUtf8(cEntity.EntityName)}};
    cFields.update(fnOwn(cEntity));
    return cFields;
}

struct SFieldDump {
    int iTypeCode;
    FRecordFields fnFields;
};

// One row per entity type whose record can be shown; the others show "fields": null.
constexpr std::array<SFieldDump, 11> kFieldDumps = {{
    {kEntityHeader, HeaderFields},
    {kEntitySpeedFeed, EntityFields<TCAMMillSpeedFeed, SpeedFeedFields>},
    {kEntityToolChange, EntityFields<TCAMToolChange, ToolChangeFields>},
    {kEntityPocket, EntityFields<TCAMPocket, PocketFields>},
    {kEntityHoleArray, EntityFields<TCAMHoleDrilled, HoleArrayFields>},
    {kEntityHolesOnPCD, EntityFields<TCAMHoleDrilledPCD, HolesOnPCDFields>},
    {kEntityMilledHole, EntityFields<TCAMHoleMilled, MilledHoleFields>},
    {kEntitySplineCut, EntityFields<SCAMSplineCut, SplineCutFields>},
    {kEntityManualCode, EntityFields<SCAMManualCode, ManualCodeFields>},
    {kEntityEngraving, EngravingFields},
    {kEntityHPGLImport, HPGLImportFields},
}};

TJson FieldsOf(const SCAMEntity& sEntity) {
    if (sEntity.TypeCode == kEntityFooter)
        return TJson::object();
    for (const SFieldDump& sDump : kFieldDumps) {
        if (sDump.iTypeCode != sEntity.TypeCode)
            continue;
        SCAMEntity sCopy = CopyEntity(sEntity);
        return sDump.fnFields(sCopy.RecordBytes);
    }
    return nullptr;
}

} // namespace

nlohmann::ordered_json JsonOfEntityList(const std::string& sFile, const TEntityManager& cList) {
    TJson cEntities = TJson::array();
    int iPosition = 0;
    for (const SCAMEntity& sEntity : cList.Entities()) {
        TJson cEntity = {{"position", ++iPosition},
                         {"type_code", sEntity.TypeCode},
                         {"type", ShownTypeLabel(sEntity)}};
        if (sEntity.TypeCode == kTypeUnknown)
            cEntity["stored_type"] = Latin1ToUtf8(sEntity.sStoredLabel);
        cEntity["name"] = Latin1ToUtf8(sEntity.EntityName);
        cEntity["record_size"] = sEntity.RecordBytes.Size();
        cEntity["fields"] = FieldsOf(sEntity);
        cEntities.push_back(std::move(cEntity));
    }
    const int iController = cList.ControllerType();
    return {{"file", sFile},
            {"controller_type", iController},
            {"controller", kControllerTypeNames[static_cast<std::size_t>(iController)]},
            {"entities", std::move(cEntities)}};
}
