-- The assets kept loaded for the whole run. The engine calls
-- loadPreloadAssets at start-up and keeps the set it returns until it hands it
-- back to unloadPreloadAssets at shut-down. No asset is preloaded yet.

function loadPreloadAssets(engine, standalone)
  local set = { names = {}, standalone = standalone and true or false }
  printLine("preload assets loaded (" .. #set.names .. " assets)")
  return set
end

function unloadPreloadAssets(set, engine)
  local count = type(set) == "table" and type(set.names) == "table" and #set.names or 0
  printLine("preload assets unloaded (" .. count .. " assets)")
end
