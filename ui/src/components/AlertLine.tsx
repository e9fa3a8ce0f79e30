// The line a screen shows a failure in; announced at once by screen readers.
//
//   <AlertLine message={action.error} />   // renders nothing for null

export function AlertLine({ message }: { message: string | null | undefined }) {
  if (!message) return null;
  return (
    <p role="alert" className="err">
      {message}
    </p>
  );
}
