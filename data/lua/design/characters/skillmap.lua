-- Skill map: a character's playing skills.
-- The engine adds the types of "Data" to its data-config map at start-up; one
-- option stands in until the design data is written.

return {
  Data = {
    { CharacterSkills = { serve = { type = "integer", byteSize = 1 } } },
  },
}
