-- right: TfmUsers modify
-- Writes the rights of user :userid on one function, in place of the ones it
-- had; the rights of other functions stay. Nobody grants beyond their own.
execute procedure sp_useraccess_set(:session_userid, :userid, :funid, :canview, :caninsert, :canmodify,
                                    :candelete, :canpost)
