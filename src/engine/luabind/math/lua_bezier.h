#pragma once

struct lua_State;

// The Lua classes of cubic Bezier curves: "CBezierPoint" and
// "CBezierSegment" (values carried by copy) and "CBezierCurve" (a chain of
// segments made and owned by scripts).
namespace paLua {

// Registers the three in the namespace table on the stack top.
void RegisterBezier(lua_State* state);

}  // namespace paLua
