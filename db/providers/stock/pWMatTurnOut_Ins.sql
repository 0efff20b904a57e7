-- right: login
-- A stock turn of kind :turntype of batch :posid caused by position :sourceid
-- of an outgoing-type document or an order; the database checks the session
-- user's rights on the document's journal and warehouse.
execute procedure sp_wmatturn_out_ins(:session_userid, :posid, :sourceid, :matid, :wid, :turntype, :ondate, :amount)
