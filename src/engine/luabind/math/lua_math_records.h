#pragma once

struct paLuaClassRecord;

// The class records of the mathematics classes, each defined by its binder.
// Declared together so that the value-class table (lua_math_stack.h) reaches
// every record without including the binders, whose sources include it.
namespace paLua {

paLuaClassRecord* GetVec2Record();
paLuaClassRecord* GetVec3Record();
paLuaClassRecord* GetVec4Record();
paLuaClassRecord* GetMatrixRecord();
paLuaClassRecord* GetQuatRecord();
paLuaClassRecord* GetFrameRecord();
paLuaClassRecord* GetFrame2Record();
paLuaClassRecord* GetRangeRecord();
paLuaClassRecord* Get2DRangeRecord();
paLuaClassRecord* GetRectangleRecord();
paLuaClassRecord* GetConeRecord();
paLuaClassRecord* GetEllipseRecord();
paLuaClassRecord* GetBoundingBoxRecord();
paLuaClassRecord* GetConvex2DRecord();
paLuaClassRecord* GetDelaunayBlenderRecord();
paLuaClassRecord* GetDelaunayBlendProjectionRecord();
paLuaClassRecord* GetTetrahedralMeshRecord();
paLuaClassRecord* GetRegionRecord();
paLuaClassRecord* GetRandomRecord();
paLuaClassRecord* GetRandomKnowledgeRecord();
paLuaClassRecord* GetNormalRandomRecord();
paLuaClassRecord* GetNormalRandom2Record();
paLuaClassRecord* GetBezierPointRecord();
paLuaClassRecord* GetBezierSegmentRecord();
paLuaClassRecord* GetBezierCurveRecord();
paLuaClassRecord* GetEasingTypeRecord();
paLuaClassRecord* GetEightWayDirectionRecord();
paLuaClassRecord* GetLinearRegressionRecord();
paLuaClassRecord* GetMagicSplineRecord();

}  // namespace paLua
