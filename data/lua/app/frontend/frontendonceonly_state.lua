-- The first state: the one the engine enters by itself when start-up has
-- finished. The headless program has no front end yet, so it reports what
-- start-up made (the arguments it was given, the order of registration and
-- which services the engine reaches), runs a second's worth of frames and ends
-- the run by leaving the engine without a state.

-- The engine calls the function this names and enters the state it returns.
_BOOT = "bootFrontendOnceOnly"

-- About one second at the default frame lock of 1/30 s.
local kFrames = 30

-- The engine's getters of the services a headless run makes.
local kServiceGetters = {
  "getFrameTimer", "getAssetManager", "getAssetNotifier", "getAssetLoadMonitor", "getBlobManager",
  "getJobManager", "getFileSystem", "getAsyncFileSystem", "getPersistentLocalFileSystem",
  "getMemFileSystem", "getMemPackManager", "getVersion", "getMetricDeltaTime", "getLocationManager",
  "getMarshaller", "getUUIDGenerator", "getSystemEventManager", "getGameConstants",
  "getDataConfigMap", "getPerFrameMemory", "getStreamingInstallManager",
  "getDialogueManager", "getAnimationManager", "getMotionSetManager", "getActionSetManager",
  "getNaturalMovementManager", "getAnimUnitManager", "getInfoGridManager", "getCollisionBlobLoader",
  "getControlManager",
}

local FrontendOnceOnlyState = class("FrontendOnceOnlyState")

function FrontendOnceOnlyState.create()
  local state = setmetatable({ frames = 0 }, FrontendOnceOnlyState)
  nativeClass("CLuaState").init(state)
  return state
end

-- "ok" or "nil" for the service behind a getter; "missing" when the engine
-- has no such getter.
local function serviceStatus(engine, getter)
  local get = engine[getter]
  if type(get) ~= "function" then
    return "missing", nil
  end
  local service = get(engine)
  return service ~= nil and "ok" or "nil", service
end

-- A value read from a service, or why it could not be read: what is printed
-- here informs, so a service that answers differently never stops the run.
local function readValue(read, ...)
  local ok, value = pcall(read, ...)
  return ok and tostring(value) or ("unavailable (" .. tostring(value) .. ")")
end

function FrontendOnceOnlyState:enter(machine, engine, time, args, b)
  args = type(args) == "table" and args or {}
  printLine(string.format("first state entered version=%s platform=%s workingdir=%s safeMode=%s",
    tostring(args.version), tostring(args.platform), tostring(args.workingdir),
    args.safeMode ~= nil and "yes" or "no"))
  printLine("registration " .. table.concat(startupLog, ", "))
  if registrationCallbackSeen then
    printLine("postRegistrationCallback seen registrar=" .. (registrarReceived and "yes" or "no"))
  end

  local services = {}
  for _, getter in ipairs(kServiceGetters) do
    local status, service = serviceStatus(engine, getter)
    services[getter] = service
    printLine("service " .. getter .. " " .. status)
  end

  local version = services.getVersion
  if version ~= nil then
    printLine("value publicVersion " .. readValue(function() return version:getPublicVersion() end))
  end
  local controls = services.getControlManager
  if controls then
    printLine("value inputDevices " .. readValue(function() return controls:getDeviceCount() end))
  end
  local locations = services.getLocationManager
  if locations ~= nil then
    printLine("value location0 " .. readValue(function() return locations:getLocationName(0) end))
  end
end

function FrontendOnceOnlyState:update(machine, engine, time, step, renderer)
  self.frames = self.frames + 1
  if self.frames == kFrames then
    printLine("first state done")
    -- No state: the engine's next frame ends the program.
    engine:clearState()
  end
end

function bootFrontendOnceOnly()
  return FrontendOnceOnlyState.create()
end
