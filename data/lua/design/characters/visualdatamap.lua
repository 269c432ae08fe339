-- Visual data map: how a character looks.
-- The engine adds the types of "Data" to its data-config map at start-up; one
-- option stands in until the design data is written.

return {
  Data = {
    { CharacterVisualData = { leftHanded = { type = "bool" } } },
  },
}
