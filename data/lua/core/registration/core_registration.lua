-- Core registration: runs first of the registration modules. It brings in the
-- foundation, whose globals every later module and state relies on.

local loadModule = rawget(_G, "loadPackage")
if loadModule == nil and type(rawget(_G, "native")) == "table" then
  loadModule = native.loadPackage
end
if type(loadModule) ~= "function" then
  error("core registration: the engine offers no loadPackage")
end
local foundation, message = loadModule("core.foundation")
if type(foundation) ~= "function" then
  error("core registration: " .. tostring(message))
end
-- A chunk made by loadPackage runs in the global table: the foundation's
-- functions become globals.
foundation()

logStartup("core")
