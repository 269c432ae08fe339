-- Slider initialiser: the engine runs it once start-up has made its services.
-- The headless program has no sliders yet; it checks what the engine hands it.

function initSliders(engine)
  if not isNativeObject(engine, "CGameEngine") then
    error("initSliders: expected a CGameEngine, got " .. type(engine))
  end
  printLine("sliders ready")
end
