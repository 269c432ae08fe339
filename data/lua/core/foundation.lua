-- The scripts' foundation: the globals the engine calls by name and the few
-- helpers every other module uses. Core registration runs it first, as a chunk
-- of its own, so everything here lands in the global table and is seen from
-- every script environment (their globals fall back to it).

-- Module names in the order the registration modules ran; the first state
-- prints it.
startupLog = startupLog or {}

function logStartup(name)
  startupLog[#startupLog + 1] = name
end

-- One line on standard output, flushed at once, so that a reader of a pipe
-- sees it even when the program is stopped right after.
function printLine(text)
  io.stdout:write("decider: ", text, "\n")
  io.stdout:flush()
end

-- The engine calls these before loading every state module; the transition
-- state calls their counterparts when a screen flow ends.
function createTempLoadedTable()
  tempLoaded = {}
end

function createTempClassesTable()
  tempClasses = {}
end

function destroyTempLoadedTable()
  tempLoaded = nil
end

function destroyTempClassesTable()
  tempClasses = nil
end

-- A bound engine class by its Lua name: a global, or a field of "native".
function nativeClass(name)
  local found = rawget(_G, name)
  if found == nil and type(rawget(_G, "native")) == "table" then
    found = native[name]
  end
  return found
end

-- Whether a value is an engine object of the named class (its metatable is the
-- class table).
function isNativeObject(value, className)
  local bound = nativeClass(className)
  return bound ~= nil and type(value) == "userdata" and getmetatable(value) == bound
end

-- A script class: instances take it as their metatable, "__type" names it and
-- a base class answers what the class does not define.
function class(name, base)
  local made = { __type = name }
  made.__index = made
  if base ~= nil then
    setmetatable(made, { __index = base })
  end
  return made
end
