import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError, installClient } from '../../api/client';
import { fakeCommands, type Handler } from '../../testing/commands';
import { practiceWorkspace, sampleWorkspace } from '../../testing/records';
import { render } from '../../testing/render';
import { WelcomeScreen, type WelcomeScreenProps } from './WelcomeScreen';

function props(fields: Partial<WelcomeScreenProps> = {}): WelcomeScreenProps {
  return {
    error: null,
    workspaces: [],
    onOpen: vi.fn(async () => undefined),
    onRedeem: vi.fn(async () => null),
    onOpenSample: vi.fn(async () => undefined),
    ...fields,
  };
}

async function signUp(requestSignInLink: Handler, address = '/') {
  window.history.replaceState(null, '', address);
  const commands = fakeCommands({ request_sign_in_link: requestSignInLink });
  installClient(commands.client);
  const view = await render(<WelcomeScreen {...props()} />);
  await view.type(view.field('Your name'), 'Ada Lane');
  await view.type(view.field('Work email'), 'ada@clinic.test');
  await view.type(view.field('Practice name'), 'Lane Physio');
  await view.type(view.field('Clinicians'), '3+');
  await view.click(view.button('Send my link'));
  return { view, commands };
}

const alertText = (container: HTMLElement) =>
  container.querySelector('[role="alert"]')?.textContent ?? null;

afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
  window.history.replaceState(null, '', '/');
});

describe('WelcomeScreen', () => {
  it('shows the lock-up, the promise and one button per workspace in list order', async () => {
    const open = vi.fn(async () => undefined);
    const view = await render(
      <WelcomeScreen
        {...props({
          workspaces: [
            practiceWorkspace,
            sampleWorkspace,
            { ...practiceWorkspace, id: 'w_2', email: '' },
          ],
          onOpen: open,
        })}
      />,
    );
    const img = view.container.querySelector('img')!;
    expect(img.getAttribute('src')).toBe('/quillary-lockup.svg');
    expect(img.getAttribute('alt')).toBe('Quillary — Clinical documentation');
    expect(img.getAttribute('width')).toBe('260');
    expect(view.container.querySelector('.welcome__lead')?.textContent).toBe(
      "Quillary learns your note format from three of your own past notes, writes every visit in it, and keeps each patient's numbers side by side from visit to visit.",
    );
    const list = [...view.container.querySelectorAll('.welcome__list button')].map(
      (b) => b.textContent,
    );
    expect(list).toEqual([
      'My practice · dr.lane@example.org',
      'Synthetic records workspace',
      'My practice',
    ]);
    await view.click(view.button('Synthetic records workspace'));
    expect(open).toHaveBeenCalledWith('w_sample');
    expect(view.container.querySelector('.welcome-foot')?.textContent).toBe('Powered by Orvane');
    await view.unmount();
  });

  it('a requested link replaces the form with where it went, and sends the ref of the address', async () => {
    const { view, commands } = await signUp(() => ({ ok: true }), '/?ref=spring-mailing');
    expect(commands.callsOf('request_sign_in_link')).toEqual([
      {
        name: 'Ada Lane',
        email: 'ada@clinic.test',
        practice: 'Lane Physio',
        seats: '3+',
        ref: 'spring-mailing',
      },
    ]);
    const sent = view.container.querySelector('[role="status"]')!;
    expect(sent.textContent).toBe(
      'We sent a link to ada@clinic.test. Open it on this computer, or paste it below.',
    );
    expect(sent.querySelector('strong')?.textContent).toBe('ada@clinic.test');
    expect(view.queryButton('Send my link')).toBeNull();
    expect(view.button('Open my workspace')).toBeTruthy();
    await view.unmount();
  });

  it.each([
    {
      case: 'a request that cannot be made',
      answer: () => {
        throw new CommandError('failed', 'connection refused');
      },
      shown: 'Could not reach the sign-up service. Check the connection and try again.',
    },
    {
      case: 'the reason "unreachable"',
      answer: () => ({ ok: false, reason: 'unreachable' }),
      shown: 'Could not reach the sign-up service. Check the connection and try again.',
    },
    {
      case: 'a refusal',
      answer: () => ({ ok: false, reason: 'invalid_email' }),
      shown: 'That did not go through. Check the email address and try again.',
    },
  ])('$case shows its message and keeps the form filled in', async ({ answer, shown }) => {
    const { view, commands } = await signUp(answer);
    expect(commands.callsOf('request_sign_in_link')[0]).toMatchObject({ ref: null });
    expect(alertText(view.container)).toBe(shown);
    expect((view.field('Work email') as HTMLInputElement).value).toBe('ada@clinic.test');
    expect(view.button('Send my link').disabled).toBe(false);
    await view.unmount();
  });

  it('the paste field opens nothing while empty, and shows what the redeem answers', async () => {
    const onRedeem = vi.fn(
      async () => 'That link is missing its sign-in part. Copy the whole link from the email.',
    );
    const view = await render(<WelcomeScreen {...props({ onRedeem })} />);
    expect(view.button('Open my workspace').disabled).toBe(true);
    await view.type(view.field('Already have the link? Paste it here'), '  https://x.test/?t=1 ');
    await view.click(view.button('Open my workspace'));
    expect(onRedeem).toHaveBeenCalledWith('  https://x.test/?t=1 ');
    expect(alertText(view.container)).toBe(
      'That link is missing its sign-in part. Copy the whole link from the email.',
    );
    await view.unmount();
  });

  it("the root's link error is shown, also when it arrives after the screen", async () => {
    const view = await render(<WelcomeScreen {...props()} />);
    expect(alertText(view.container)).toBeNull();
    await view.rerender(<WelcomeScreen {...props({ error: 'That link did not work.' })} />);
    expect(alertText(view.container)).toBe('That link did not work.');
    await view.unmount();
  });

  it('a failing synthetic-records open shows its message and the screen stays usable', async () => {
    const onOpenSample = vi.fn(async () => {
      throw new CommandError('database', 'the data folder is full');
    });
    const view = await render(<WelcomeScreen {...props({ onOpenSample })} />);
    await view.click(view.button('Open the Synthetic records workspace'));
    expect(alertText(view.container)).toBe('the data folder is full');
    expect(view.button('Open the Synthetic records workspace').disabled).toBe(false);
    await view.unmount();
  });
});
