-- right: login
-- The grid style and the colour of every other row of the session user's own
-- profile.
update profiles set istyle = :istyle, oddcolor = :oddcolor
where userid = :session_userid
