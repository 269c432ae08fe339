-- Stat map: a character's career statistics.
-- The engine adds the types of "Data" to its data-config map at start-up; one
-- option stands in until the design data is written.

return {
  Data = {
    { CharacterStats = { matchesPlayed = { type = "integer", byteSize = 4 } } },
  },
}
