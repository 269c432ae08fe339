-- Application registration: the last registration module. Besides recording
-- that it ran, it defines the callback the engine calls once every module has
-- registered, with the registry of the types that travel between games.

logStartup("app")

-- Defined in the registration environment, where the engine looks for it.
function postRegistrationCallback(registrar)
  _G.registrationCallbackSeen = true
  _G.registrarReceived = isNativeObject(registrar, "CMarshallingRegistrar")
end
